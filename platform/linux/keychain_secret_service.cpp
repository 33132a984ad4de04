#include "platform/linux/keychain_secret_service.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace SecretService {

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
    QByteArray output;
    while (tool.waitForReadyRead(-1))
        output += tool.readAllStandardOutput();
    tool.waitForFinished(-1);
    output += tool.readAllStandardOutput();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(output);
}

}
