#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// Copies of the built programs and fixtures in a folder every account can run, wherever
// the build tree lives (a home under /root is closed to other accounts).
class ProgramsForAccounts
{
public:
    ProgramsForAccounts();
    bool isValid() const { return m_folder.isValid(); }
    // A program of the build (TANDREL_BIN_DIR), copied under its own name.
    bool addBuilt(const QString &name);
    // A fixture program (relative to TANDREL_FIXTURE_DIR), copied as name (which may hold a folder).
    bool addFixture(const QString &relative, const QString &name);
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString folder() const { return m_folder.path(); }
    // "PATH=" with the copies first, for env.
    QString pathVariable() const { return QStringLiteral("PATH=") + folder() + QStringLiteral(":/usr/bin:/bin"); }

private:
    QTemporaryDir m_folder;
};
