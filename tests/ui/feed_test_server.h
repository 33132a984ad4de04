#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A real HTTP server on 127.0.0.1 serving fixed answers by path. A path without an
// answer is never answered (the connection stays open), which is how a slow server looks.
class FeedTestServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location; // sent as Location when not empty
    };

    bool start();
    QUrl url(const QString &path) const;
    void serve(const QByteArray &path, const Answer &answer) { answers.insert(path, answer); }
    QList<QByteArray> requestedPaths() const { return paths; }

private:
    void read(QTcpSocket *socket);

    QHash<QTcpSocket *, QByteArray> buffers;
    QHash<QByteArray, Answer> answers;
    QList<QByteArray> paths;
    QTcpServer server; // last: its connections still report while it goes
};
