#include "feed_test_server.h"

#include <QTcpSocket>

// Hand-written rather than Qt's HTTP server module: a test needs a request that is never
// answered. GET only, one request per connection.

bool FeedTestServer::start()
{
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
    return server.listen(QHostAddress::LocalHost);
}

QUrl FeedTestServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
}

void FeedTestServer::read(QTcpSocket *socket)
{
    QByteArray &buffer = buffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n"))
        return;
    const QByteArray path = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
    buffers.remove(socket);
    paths.append(path);

    const auto found = answers.constFind(path);
    if (found == answers.constEnd())
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(found->status) + " Status\r\n";
    if (!found->location.isEmpty())
        response += "Location: " + found->location + "\r\n";
    response += "Content-Type: application/rss+xml\r\nConnection: close\r\n";
    response += "Content-Length: " + QByteArray::number(found->body.size()) + "\r\n\r\n" + found->body;
    socket->write(response);
    socket->disconnectFromHost();
}
