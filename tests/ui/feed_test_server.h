#pragma once

#include "http_test_server.h"

#include <QHash>
#include <QList>

// Serves fixed answers by path. A path without an answer is never answered (the connection
// stays open), which is how a slow server looks.
class FeedTestServer : public HttpTestServer {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location; // sent as Location when not empty
        bool endless = false;  // the body repeats without end and without a length
        QByteArray encoding;   // sent as Content-Encoding when not empty
    };

    void serve(const QByteArray &path, const Answer &answer) { answers.insert(path, answer); }
    QList<QByteArray> requestedPaths() const { return paths; }

protected:
    void handle(QTcpSocket *socket, const ReceivedRequest &request) override;

private:
    QHash<QByteArray, Answer> answers;
    QList<QByteArray> paths;
    qint64 endlessBytes = 0;

public:
    // What endless answers have sent so far.
    qint64 endlessBytesSent() const { return endlessBytes; }
};
