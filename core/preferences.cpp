#include "core/preferences.h"

#include "core/paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace Preferences {

QString filePath()
{
    return Paths::inRealHome(QStringLiteral(".config/Tandrel/Tandrel.conf"));
}

std::unique_ptr<QSettings> open()
{
    // QSettings opens and reads the file with blocking calls: a FIFO, socket or device in its
    // place would hold the app for good. Such a thing holds no settings; it is set aside
    // (kept, renamed) so that the user's choices can be written again.
    const QString path = filePath();
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (!QFile::rename(path, path + QStringLiteral(".unreadable-") + stamp)) {
            qWarning("The preferences file %s is not a file and cannot be moved aside; settings are not kept.",
                     qPrintable(path));
            return std::make_unique<QSettings>(QString(), QSettings::IniFormat); // no file behind it
        }
    }
    return std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
}

bool boolOf(const QVariant &value, bool fallback)
{
    if (!value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

}
