#include "cli/single_instance.h"

#include "core/file_lock.h"
#include "core/paths.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {
constexpr int connectMs = 5000;
// The running instance answers once its event loop runs; one that has just won the start-up
// race may still be loading its window.
constexpr int answerMs = 20000;
// How long a start that lost the race waits for the winner to listen.
constexpr int claimMs = 30000;
constexpr int lockStepMs = 200;

QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
}

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::instanceFolder()
{
    // The user's own support folder: private to the user and moved by tests' homes.
    const QString support = Paths::supportFolder();
    if (QFileInfo(support).isDir())
        return support;
    // Where that cannot be made (~/.local/share not writable), the session's runtime folder,
    // which is the user's alone, still lets two starts find each other.
    const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (!runtime.filePath().isEmpty() && runtime.isAbsolute() && runtime.isDir() && runtime.ownerId() == ::getuid()) {
        const QString folder = runtime.filePath() + QStringLiteral("/Tandrel");
        if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

QString SingleInstance::socketPath()
{
    return instanceFolder() + QStringLiteral("/instance.socket");
}

QString SingleInstance::lockPath()
{
    return instanceFolder() + QStringLiteral("/instance.lock");
}

std::optional<SingleInstance::Reply> SingleInstance::forward(const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(connectMs))
        return std::nullopt;
    QJsonObject request;
    request.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(arguments));
    socket.write(line(request));
    if (!socket.waitForBytesWritten(connectMs))
        return Reply{false, QStringLiteral("The running Tandrel did not take the request.")};
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerMs))
            return Reply{false, QStringLiteral("The running Tandrel did not answer.")};
    }
    const QJsonObject answer = QJsonDocument::fromJson(socket.readLine()).object();
    return Reply{answer.value(QStringLiteral("ok")).toBool(), answer.value(QStringLiteral("message")).toString()};
}

// Beside the lock under a name that says what it was, as an unreadable profiles file is.
QString SingleInstance::movedAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unusable-") + stamp;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QStringLiteral(".unusable-") + stamp + QLatin1Char('-') + QString::number(n);
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0 ? target : QString();
}

std::optional<SingleInstance::Reply> SingleInstance::claim(const QStringList &arguments)
{
    // The lock, not the socket, decides who runs: binding a socket path is no test of
    // whether another process is about to replace it. Held for the life of the instance.
    if (instanceFolder().isEmpty())
        return Reply{false, QStringLiteral("Tandrel cannot make its folder %1 and has no runtime folder for its "
                                           "instance lock, so it cannot tell whether another Tandrel runs, and "
                                           "does not start a second one. Make that folder writable and start "
                                           "Tandrel again.")
                                .arg(Paths::supportFolder())};
    m_lock = std::make_unique<FileLock>(lockPath());
    const QDeadlineTimer deadline(claimMs);
    bool setAside = false;
    for (;;) {
        switch (m_lock->tryLock()) {
        case FileLock::Result::held:
            if (!listen())
                m_lock->unlock(); // without a socket nobody could reach this instance
            return std::nullopt;
        case FileLock::Result::failed:
            // Where the lock file cannot even be opened (a folder, a file nobody may read), that
            // thing is set aside and a fresh lock taken: running without one would let any
            // number of instances run side by side.
            if (!std::exchange(setAside, true) && QFileInfo::exists(lockPath()) && !movedAside(lockPath()).isEmpty()) {
                m_lock = std::make_unique<FileLock>(lockPath());
                continue;
            }
            if (const auto reply = forward(arguments))
                return reply;
            return Reply{false, QStringLiteral("Tandrel cannot use its instance lock %1, so it cannot tell whether "
                                               "another Tandrel runs, and does not start a second one. Remove "
                                               "that file and start Tandrel again.")
                                    .arg(lockPath())};
        case FileLock::Result::busy:
            break;
        }
        // The holder started a moment ago and may not listen yet.
        if (const auto reply = forward(arguments))
            return reply;
        if (deadline.hasExpired())
            return Reply{false, QStringLiteral("Another Tandrel is starting and does not answer.")};
        QThread::msleep(lockStepMs);
    }
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock holder listens, so a socket file found here was left by one that is gone.
    QLocalServer::removeServer(socketPath());
    if (!m_server->listen(socketPath()))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
    return true;
}

void SingleInstance::setHandler(Handler handler)
{
    m_handler = std::move(handler);
    for (const QPointer<QLocalSocket> &socket : std::exchange(m_waiting, {}))
        if (socket)
            answer(socket);
}

void SingleInstance::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine())
        return;
    if (!m_handler) {
        if (!m_waiting.contains(socket))
            m_waiting.append(socket);
        return;
    }
    const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
    QStringList arguments;
    for (const QJsonValue &value : request.value(QStringLiteral("arguments")).toArray())
        arguments.append(value.toString());
    // Written when the handler has it: the event loop goes on serving others meanwhile.
    m_handler(arguments, [to = QPointer<QLocalSocket>(socket)](const Reply &reply) {
        if (!to)
            return; // that start stopped waiting
        QJsonObject answer;
        answer.insert(QStringLiteral("ok"), reply.ok);
        answer.insert(QStringLiteral("message"), reply.message);
        to->write(line(answer));
        to->flush();
    });
}
