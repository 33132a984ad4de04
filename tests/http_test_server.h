#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

struct ReceivedRequest {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QJsonObject json() const;
};

// A real HTTP server on 127.0.0.1 that reads whole requests and hands each to the subclass,
// which answers it, holds it, or leaves it unanswered.
class HttpTestServer : public QObject {
    Q_OBJECT
public:
    bool start();
    QUrl base() const;
    QUrl url(const QString &path) const;

protected:
    virtual void handle(QTcpSocket *socket, const ReceivedRequest &request) = 0;
    // Writes a whole response and closes the connection after it.
    static void respond(QTcpSocket *socket, int status, const QByteArray &headers = {}, const QByteArray &body = {});

private:
    void read(QTcpSocket *socket);

    QHash<QTcpSocket *, QByteArray> buffers;
    QTcpServer server; // last: its connections still report while it goes
};
