#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class FileLock;
class QLocalServer;
class QLocalSocket;

// One running app per user: a second start hands its arguments to the first and exits,
// so two stores never write the same profiles file.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    struct Reply {
        bool ok = true;
        QString message;
    };
    // Sends another start what it should print; the handler calls it once, now or later.
    using Answer = std::function<void(const Reply &reply)>;
    // Takes the arguments of another start and answers it through `answer`.
    using Handler = std::function<void(const QStringList &arguments, const Answer &answer)>;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands the arguments to a running instance. Nothing when none runs.
    static std::optional<Reply> forward(const QStringList &arguments);

    // Becomes the running instance, before anything reads the profiles file. When another
    // start holds that place (two started at the same moment), hands the arguments over to
    // it and returns its reply, for this start to print before it exits. Nothing when this
    // process is now the instance. A lock that cannot be used is set aside for a fresh one;
    // when even that fails, or no folder can hold a lock at all, the reply says so and this
    // start ends: it cannot tell whether it would be the second.
    std::optional<Reply> claim(const QStringList &arguments);

    // Answers other starts from now on; requests that came before wait for it.
    void setHandler(Handler handler);

    // The support folder, or the session's runtime folder where that cannot be made; empty
    // when neither can hold the lock.
    static QString instanceFolder();
    static QString socketPath();
    static QString lockPath();

private:
    static QString movedAside(const QString &path);
    bool listen();
    void answer(QLocalSocket *socket);

    std::unique_ptr<FileLock> m_lock;
    QLocalServer *m_server = nullptr;
    Handler m_handler;
    QList<QPointer<QLocalSocket>> m_waiting;
};
