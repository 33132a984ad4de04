/*
 * Looks up each request's path among the fixed answers and replies with silence, an endless stream
 * or one complete response.
 */
#include "feed_test_server.h"

#include <QTcpSocket>

void FeedTestServer::handle(QTcpSocket *socket, const ReceivedRequest &request)
{
    // Recorded before the lookup, so requestedPaths() includes paths that have no answer.
    paths.append(request.path);
    const auto found = answers.constFind(request.path);
    if (found == answers.constEnd())
        return;
    QByteArray headers = "Content-Type: application/rss+xml\r\n";
    if (found->endless) {
        socket->write("HTTP/1.1 200 OK\r\n" + headers + "Connection: close\r\n\r\n");
        // Repeats the body to roughly 64 KiB: 10 bytes give 6553 copies, 65530 bytes. The inner
        // qMax prevents division by zero for an empty body; the outer one keeps one copy of a body
        // above 65536 bytes.
        const QByteArray chunk = found->body.repeated(qMax<qsizetype>(1, 65536 / qMax<qsizetype>(1, found->body.size())));
        // Another chunk whenever the last one is on its way, until the client hangs up.
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, chunk] {
            // Writing only when less than one chunk is queued keeps the buffer below two chunks,
            // however slowly the client reads.
            if (socket->bytesToWrite() < chunk.size() && socket->state() == QAbstractSocket::ConnectedState) {
                socket->write(chunk);
                endlessBytes += chunk.size();
            }
        });
        socket->write(chunk);
        endlessBytes += chunk.size();
        return;
    }
    if (!found->encoding.isEmpty())
        headers += "Content-Encoding: " + found->encoding + "\r\n";
    if (!found->location.isEmpty())
        headers += "Location: " + found->location + "\r\n";
    respond(socket, found->status, headers, found->body);
}
