#include "throwaway_account.h"

#include "../accounts_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <unistd.h>

bool ThrowawayAccount::available()
{
    return geteuid() == 0 && QFile::exists(QStringLiteral("/usr/sbin/useradd"))
           && QFile::exists(QStringLiteral("/usr/sbin/runuser"));
}

ThrowawayAccount::ThrowawayAccount(const QString &homeSuffix)
{
    if (!available())
        return;
    holdAccountsLockUntilExit();
    const QString name = QStringLiteral("tdl%1").arg(QRandomGenerator::global()->bounded(100000, 999999));
    const QString home = QStringLiteral("/tmp/") + name + QStringLiteral("-home");
    QProcess add;
    add.start(QStringLiteral("/usr/sbin/useradd"),
              {QStringLiteral("--create-home"), QStringLiteral("--home-dir"), home + homeSuffix, QStringLiteral("--shell"),
               QStringLiteral("/bin/bash"), name});
    if (add.waitForFinished(30000) && add.exitCode() == 0) {
        m_name = name;
        m_home = home;
    }
}

ThrowawayAccount::~ThrowawayAccount()
{
    if (m_name.isEmpty())
        return;
    // userdel refuses while a process of the account runs, and a killed process is gone only
    // once the kernel has reaped it: wait for that, bounded, or the account stays behind.
    const QString name = m_name;
    const auto none = [&name] { return QProcess::execute(QStringLiteral("/usr/bin/pgrep"), {QStringLiteral("-u"), name}) == 1; };
    for (int round = 0; round < 3 && !none(); ++round) {
        QProcess::execute(QStringLiteral("/usr/bin/pkill"), {QStringLiteral("-KILL"), QStringLiteral("-u"), m_name});
        if (QTest::qWaitFor(none, 5000))
            break;
    }
    QProcess::execute(QStringLiteral("/usr/sbin/userdel"), {QStringLiteral("--remove"), m_name});
}

QStringList ThrowawayAccount::command(const QString &program, const QStringList &arguments) const
{
    // env -i drops root's environment, so the program sees just the variables listed here.
    return QStringList{QStringLiteral("-u"), m_name, QStringLiteral("--"), QStringLiteral("/usr/bin/env"), QStringLiteral("-i"),
                       QStringLiteral("HOME=") + m_home, QStringLiteral("USER=") + m_name,
                       QStringLiteral("PATH=/usr/local/bin:/usr/bin:/bin"), QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                       QStringLiteral("LANG=C.UTF-8"), program}
           + arguments;
}

ThrowawayAccount::Result ThrowawayAccount::run(const QString &program, const QStringList &arguments, int timeoutMs) const
{
    QProcess process;
    process.setWorkingDirectory(m_home);
    process.start(QStringLiteral("/usr/sbin/runuser"), command(program, arguments));
    Result result;
    if (!process.waitForFinished(timeoutMs)) {
        // The kill makes the exit status a crash, so a timeout is reported as exit code -1 along
        // with the output so far.
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QProcess *ThrowawayAccount::start(const QString &program, const QStringList &arguments) const
{
    // Has no parent, so the caller must delete it.
    auto *process = new QProcess;
    process->setWorkingDirectory(m_home);
    process->start(QStringLiteral("/usr/sbin/runuser"), command(program, arguments));
    return process;
}

namespace {
constexpr QFileDevice::Permissions openToAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadOther | QFileDevice::ExeOther;
}

ProgramsForAccounts::ProgramsForAccounts()
{
    // QTemporaryDir creates its folder for the owner alone.
    if (m_folder.isValid())
        QFile::setPermissions(m_folder.path(), openToAll);
}

bool ProgramsForAccounts::addBuilt(const QString &name)
{
    // QFile::copy never overwrites, so adding the same name twice returns false.
    return QFile::copy(qEnvironmentVariable("TANDREL_BIN_DIR") + QLatin1Char('/') + name, path(name));
}

bool ProgramsForAccounts::addFixture(const QString &relative, const QString &name)
{
    const QString target = path(name);
    const QString parent = QFileInfo(target).path();
    // A plain name lands in the folder itself; for "sub/agy" the folder sub is made and opened
    // first.
    if (parent != folder() && !(QDir().mkpath(parent) && QFile::setPermissions(parent, openToAll)))
        return false;
    return QFile::copy(qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QLatin1Char('/') + relative, target);
}
