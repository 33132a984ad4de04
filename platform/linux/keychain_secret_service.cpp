#include "platform/linux/keychain_secret_service.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

namespace SecretService {

constexpr int lookupTimeoutMs = 30000;

std::optional<QString> lookup(const Keychain::Item &item, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);

    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(QString::fromLatin1(secretToolPath),
               {QStringLiteral("lookup"), QStringLiteral("service"), item.service, QStringLiteral("username"),
                item.account});
    if (!tool.waitForStarted(-1))
        return std::nullopt;
    // A locked keyring may hold the lookup on an unlock prompt; give up after a while so
    // that a sign-in scan never hangs for good. The next scan asks again.
    QDeadlineTimer deadline(lookupTimeoutMs);
    QByteArray output;
    while (!deadline.hasExpired() && tool.waitForReadyRead(int(deadline.remainingTime())))
        output += tool.readAllStandardOutput();
    tool.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 0)));
    if (tool.state() != QProcess::NotRunning) {
        tool.kill();
        tool.waitForFinished();
        return std::nullopt;
    }
    output += tool.readAllStandardOutput();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(output);
}

}
