#include "usage_test_server.h"

#include <QJsonDocument>
#include <QTcpSocket>

// Hand-written on purpose: the tests need to hold an answer back and to drop a connection
// without answering, which Qt's HTTP server module does not offer. One request per
// connection, bodies by Content-Length only, which is all the client under test sends.

QJsonObject ReceivedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

bool UsageTestServer::start()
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

QUrl UsageTestServer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
}

void UsageTestServer::read(QTcpSocket *socket)
{
    QByteArray &buffer = buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    ReceivedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffers.remove(socket);

    requests_.append(request);
    if (holding_)
        held.append(socket);
    else
        answer(socket);
    emit received();
}

void UsageTestServer::answer(QTcpSocket *socket)
{
    if (status_ == closeWithoutAnswer) {
        socket->abort();
        return;
    }
    const QByteArray reason = status_ == 204 ? "No Content" : status_ == 200 ? "OK" : "Error";
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reason + "\r\n";
    response += "Connection: close\r\n";
    response += status_ == 204 ? "\r\n" : "Content-Length: 0\r\n\r\n";
    socket->write(response);
    socket->disconnectFromHost();
}

void UsageTestServer::release()
{
    const auto waiting = std::exchange(held, {});
    for (const QPointer<QTcpSocket> &socket : waiting) {
        if (socket)
            answer(socket);
    }
}
