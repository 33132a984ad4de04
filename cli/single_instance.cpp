#include "cli/single_instance.h"

#include "core/file_lock.h"
#include "core/paths.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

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

QString SingleInstance::socketPath()
{
    // Below the user's own support folder: private to the user and moved by tests' homes.
    return Paths::supportFolder() + QStringLiteral("/instance.socket");
}

QString SingleInstance::lockPath()
{
    return Paths::supportFolder() + QStringLiteral("/instance.lock");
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

std::optional<SingleInstance::Reply> SingleInstance::claim(const QStringList &arguments)
{
    // The lock, not the socket, decides who runs: binding a socket path is no test of
    // whether another process is about to replace it. Held for the life of the instance.
    m_lock = std::make_unique<FileLock>(lockPath());
    const QDeadlineTimer deadline(claimMs);
    for (;;) {
        switch (m_lock->tryLock()) {
        case FileLock::Result::held:
            if (!listen())
                m_lock->unlock(); // without a socket nobody could reach this instance
            return std::nullopt;
        case FileLock::Result::failed:
            return std::nullopt;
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
    const Reply reply = m_handler(arguments);
    QJsonObject answer;
    answer.insert(QStringLiteral("ok"), reply.ok);
    answer.insert(QStringLiteral("message"), reply.message);
    socket->write(line(answer));
    socket->flush();
}
