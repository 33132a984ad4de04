/*
 * Accepts local connections, gathers the bytes of each in its own buffer, and parses a request
 * once the headers and the declared body have arrived. The finished request goes to handle(),
 * which may answer through respond() at once, later or not at all. All of it runs in slots on the
 * event loop, so a test must keep that loop turning while it waits.
 */
#include "http_test_server.h"

#include <QJsonDocument>
#include <QTcpSocket>

// Hand-written rather than Qt's HTTP server module: the tests need to hold an answer back,
// leave a request unanswered and drop a connection, which that module does not offer. One
// request per connection, bodies by Content-Length only, which is all the clients under test send.

QJsonObject ReceivedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

bool HttpTestServer::start()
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
    // No port is given, so the system picks a free one; base() can name it only after this call
    // succeeds.
    return server.listen(QHostAddress::LocalHost);
}

QUrl HttpTestServer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
}

QUrl HttpTestServer::url(const QString &path) const
{
    return QUrl(base().toString() + path);
}

void HttpTestServer::read(QTcpSocket *socket)
{
    // TCP may split a request anywhere, so both early returns leave the bytes here for the next
    // readyRead.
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
    // With headerEnd at 40 and a length of 10, parsing waits for 54 bytes: the 4 are the blank
    // line's separator.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffers.remove(socket);
    handle(socket, request);
}

void HttpTestServer::respond(QTcpSocket *socket, int status, const QByteArray &headers, const QByteArray &body)
{
    const QByteArray reason = status == 204 ? "No Content" : status == 200 ? "OK" : "Status";
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + headers;
    response += "Connection: close\r\n";
    response += status == 204 ? QByteArray("\r\n") : "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket->write(response);
    // Closes only once the pending bytes are written, so the response is not cut short.
    socket->disconnectFromHost();
}
