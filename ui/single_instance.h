#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QLocalServer;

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
    // Takes the arguments of another start; returns what that start should print.
    using Handler = std::function<Reply(const QStringList &arguments)>;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands the arguments to a running instance. Nothing when none runs.
    static std::optional<Reply> forward(const QStringList &arguments);

    // Becomes the running instance. False when another one won the race.
    bool listen(Handler handler);

    static QString socketPath();

private:
    QLocalServer *m_server = nullptr;
    Handler m_handler;
};
