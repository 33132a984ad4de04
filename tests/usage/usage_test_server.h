#pragma once

#include "http_test_server.h"

#include <QList>
#include <QPointer>

// Records each request and answers with a chosen status, holds the answer back until
// released, or drops the connection unanswered.
class UsageTestServer : public HttpTestServer {
    Q_OBJECT
public:
    static constexpr int closeWithoutAnswer = 0;

    void setStatus(int status) { status_ = status; }
    void setHolding(bool holding) { holding_ = holding; }
    // Answers every held request with the current status.
    void release();

    const QList<ReceivedRequest> &requests() const { return requests_; }

signals:
    void received();

protected:
    void handle(QTcpSocket *socket, const ReceivedRequest &request) override;

private:
    void answer(QTcpSocket *socket);

    QList<QPointer<QTcpSocket>> held;
    QList<ReceivedRequest> requests_;
    int status_ = 204;
    bool holding_ = false;
};
