/*
 * The received signal fires last, after a request is logged and its socket answered or parked
 * until release.
 */
#include "usage_test_server.h"

#include <QTcpSocket>

void UsageTestServer::handle(QTcpSocket *socket, const ReceivedRequest &request)
{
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
    respond(socket, status_);
}

void UsageTestServer::release()
{
    // The list is emptied first, so a second release cannot answer the same socket again.
    const auto waiting = std::exchange(held, {});
    for (const QPointer<QTcpSocket> &socket : waiting) {
        if (socket)
            answer(socket);
    }
}
