#include "platform/autostart.h"

#include "build_settings.h"
#include "core/outside_file.h"
#include "core/paths.h"
#include "platform/desktop_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString entryId = QString::fromLatin1(BuildSettings::appId);

bool switchedOff(const QString &path)
{
    const OutsideFile::Read file = OutsideFile::read(path, OutsideFile::smallFileCap);
    if (!file.ok())
        return true;
    bool inMainGroup = false;
    for (const QByteArray &rawLine : file.bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true"))
            || (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")))
            return true;
    }
    return false;
}

}

namespace Autostart {

QString entryPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QFileInfo(config).isAbsolute())
        config = Paths::realHome() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + entryId + QStringLiteral(".desktop");
}

bool isEnabled()
{
    const QString path = entryPath();
    return QFileInfo::exists(path) && !switchedOff(path);
}

QString execLine(const QStringList &command)
{
    return DesktopEntries::execLine(command);
}

bool setEnabled(bool enabled, const QString &program)
{
    const QString path = entryPath();
    // An entry that is already gone counts as success, so switching off twice returns true both
    // times.
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // TryExec: once the app is uninstalled the session skips the entry instead of failing.
    // The delay and the two tray keys let the panel come up first, so the tray icon has a
    // tray to go to.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Tandrel\n"
                                        "Comment=Several Antigravity sign-ins side by side, in the tray\n"
                                        "TryExec=%1\n"
                                        "Exec=%2\n"
                                        "Icon=tandrel\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n"
                                        "X-GNOME-Autostart-Delay=3\n"
                                        "X-KDE-autostart-after=panel\n"
                                        "X-LXQt-Need-Tray=true\n")
                             .arg(DesktopEntries::escapeValue(program), execLine({program, QString::fromLatin1(backgroundArgument)}));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no check here: QSaveFile remembers a write error, and commit then
    // returns false and leaves the old entry in place.
    file.write(text.toUtf8());
    return file.commit();
}

}
