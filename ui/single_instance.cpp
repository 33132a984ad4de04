/*
 * Lets a second start talk to the first over a local socket. forward() is the client side: it
 * sends one line of JSON and blocks for one line in return. listen() is the server side: it claims
 * the socket, then answers each request from the event loop through the handler. Both sides find
 * each other through socketPath().
 */
#include "ui/single_instance.h"

#include "core/paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
// Limits each single wait, not the whole exchange.
constexpr int timeoutMs = 5000;

QByteArray line(const QJsonObject &object)
{
    // The newline ends a message. Compact JSON holds no raw line breaks, since those within
    // strings are escaped, so one line is one whole message.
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

std::optional<SingleInstance::Reply> SingleInstance::forward(const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    // No connection means no running instance, which differs from the failed replies below, where
    // one was reached.
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    QJsonObject request;
    request.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(arguments));
    socket.write(line(request));
    if (!socket.waitForBytesWritten(timeoutMs))
        return Reply{false, QStringLiteral("The running Tandrel did not take the request.")};
    // An answer may arrive in pieces; reading starts only once its newline is there.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return Reply{false, QStringLiteral("The running Tandrel did not answer.")};
    }
    // An answer that is not a JSON object reads as empty, giving ok = false and no message.
    const QJsonObject answer = QJsonDocument::fromJson(socket.readLine()).object();
    return Reply{answer.value(QStringLiteral("ok")).toBool(), answer.value(QStringLiteral("message")).toString()};
}

bool SingleInstance::listen(Handler handler)
{
    m_handler = std::move(handler);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        // A socket file left by a crashed instance: nobody answers on it, so take it over.
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        // An answer here means a live instance holds the socket, so its file must stay.
        if (probe.waitForConnected(1000))
            return false;
        QLocalServer::removeServer(socketPath());
        if (!m_server->listen(socketPath()))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // The socket lives until the other side disconnects, then frees itself.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Half a line stays buffered until the next readyRead.
                if (!socket->canReadLine())
                    return;
                const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
                QStringList arguments;
                for (const QJsonValue &value : request.value(QStringLiteral("arguments")).toArray())
                    arguments.append(value.toString());
                // Runs within the event loop and must return the finished reply, as the other
                // start is blocked waiting for it.
                const Reply reply = m_handler(arguments);
                QJsonObject answer;
                answer.insert(QStringLiteral("ok"), reply.ok);
                answer.insert(QStringLiteral("message"), reply.message);
                socket->write(line(answer));
                socket->flush();
            });
        }
    });
    return true;
}
