#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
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

// A real HTTP server on 127.0.0.1 that records each request and answers with a chosen
// status, holds the answer back until released, or drops the connection unanswered.
class UsageTestServer : public QObject {
    Q_OBJECT
public:
    static constexpr int closeWithoutAnswer = 0;

    bool start();
    QUrl base() const;

    void setStatus(int status) { status_ = status; }
    void setHolding(bool holding) { holding_ = holding; }
    // Answers every held request with the current status.
    void release();

    const QList<ReceivedRequest> &requests() const { return requests_; }

signals:
    void received();

private:
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket);

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> buffers;
    QList<QPointer<QTcpSocket>> held;
    QList<ReceivedRequest> requests_;
    int status_ = 204;
    bool holding_ = false;
};
