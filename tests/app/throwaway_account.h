#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A user account made for one test (useradd) and removed with its home afterwards.
// Needs root; tests skip without it.
class ThrowawayAccount
{
public:
    ThrowawayAccount() : ThrowawayAccount(QString()) {}
    // homeSuffix is appended to the home as the account database keeps it ("/" gives
    // "/tmp/x-home/"); home() stays the plain path.
    explicit ThrowawayAccount(const QString &homeSuffix);
    ~ThrowawayAccount();
    ThrowawayAccount(const ThrowawayAccount &) = delete;
    ThrowawayAccount &operator=(const ThrowawayAccount &) = delete;

    static bool available();
    bool isValid() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }
    QString home() const { return m_home; }

    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    // Runs program as the account with a clean environment (HOME, PATH, offscreen Qt).
    Result run(const QString &program, const QStringList &arguments, int timeoutMs = 60000) const;
    // Starts program as the account and leaves it running; the caller ends it.
    QProcess *start(const QString &program, const QStringList &arguments) const;

private:
    QStringList command(const QString &program, const QStringList &arguments) const;
    QString m_name;
    QString m_home;
};
