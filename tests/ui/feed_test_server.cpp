#include "feed_test_server.h"

void FeedTestServer::handle(QTcpSocket *socket, const ReceivedRequest &request)
{
    paths.append(request.path);
    const auto found = answers.constFind(request.path);
    if (found == answers.constEnd())
        return;
    QByteArray headers = "Content-Type: application/rss+xml\r\n";
    if (!found->location.isEmpty())
        headers += "Location: " + found->location + "\r\n";
    respond(socket, found->status, headers, found->body);
}
