#include "ui/desktop/launcher_entries.h"

#include "build_settings.h"
#include "core/paths.h"
#include "core/profile_store.h"
#include "platform/desktop_entries.h"
#include "platform/detached_start.h"
#include "platform/executable_search.h"
#include "ui/profiles/profile_texts.h"
#include "ui/theme/theme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

namespace {

// Our files, and nothing else, carry this prefix; an entry also carries the key below.
QString namePrefix()
{
    return QString::fromLatin1(BuildSettings::appId) + QStringLiteral(".profile-");
}

const QByteArray profileKey = QByteArrayLiteral("X-Tandrel-Profile=");

// Entries and icons are small; anything larger in their place is not ours to read.
constexpr qint64 readCap = 1 << 20;

std::optional<QByteArray> readSmallFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() > readCap)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(readCap);
}

QString iconFolder(int size)
{
    return LauncherEntry::dataFolder() + QStringLiteral("/icons/hicolor/%1x%1/apps").arg(size);
}

}

namespace LauncherEntry {

QString dataFolder()
{
    return DesktopEntries::dataDirectories().constFirst();
}

QString applicationsFolder()
{
    return dataFolder() + QStringLiteral("/applications");
}

QString entryName(const QUuid &id)
{
    return namePrefix() + id.toString(QUuid::WithoutBraces);
}

QString entryPath(const QUuid &id)
{
    return applicationsFolder() + QLatin1Char('/') + entryName(id) + QStringLiteral(".desktop");
}

QString iconPath(const QUuid &id, int size)
{
    return iconFolder(size) + QLatin1Char('/') + entryName(id) + QStringLiteral(".png");
}

QByteArray text(const Profile &profile, const std::optional<QString> &email, const QString &program)
{
    using DesktopEntries::escapeValue;
    using DesktopEntries::execLine;
    const QString account = email ? QStringLiteral("Opens Antigravity signed in as ") + *email
                                  : QStringLiteral("Opens Antigravity with the home ") + ProfileTexts::displayPath(profile.home);
    const QString open = QStringLiteral("--open");
    QString entry;
    entry += QStringLiteral("[Desktop Entry]\n");
    entry += QStringLiteral("Type=Application\n");
    entry += QStringLiteral("Version=1.4\n");
    entry += QStringLiteral("Name=") + escapeValue(QStringLiteral("Antigravity \u00B7 ") + profile.name) + QLatin1Char('\n');
    entry += QStringLiteral("GenericName=Antigravity profile\n");
    entry += QStringLiteral("Comment=") + escapeValue(account) + QLatin1Char('\n');
    entry += QStringLiteral("TryExec=") + escapeValue(program) + QLatin1Char('\n');
    entry += QStringLiteral("Exec=") + execLine({program, open, profile.name, QStringLiteral("--app")}) + QLatin1Char('\n');
    entry += QStringLiteral("Icon=") + entryName(profile.id) + QLatin1Char('\n');
    entry += QStringLiteral("Terminal=false\n");
    // The app hands the request over and exits; Antigravity's own window is what appears.
    entry += QStringLiteral("StartupNotify=false\n");
    entry += QStringLiteral("Categories=Development;\n");
    entry += QStringLiteral("Keywords=Antigravity;agy;Tandrel;\n");
    entry += QStringLiteral("Actions=agy;\n");
    entry += QString::fromLatin1(profileKey) + profile.id.toString(QUuid::WithoutBraces) + QLatin1Char('\n');
    // The icon keeps its name when the badge changes: a changed entry makes launchers look again.
    entry += QStringLiteral("X-Tandrel-Badge=") + rawValue(profile.color) + QLatin1Char(' ')
             + escapeValue(ProfileTexts::badgeLetter(profile.name)) + QLatin1Char('\n');
    entry += QStringLiteral("\n[Desktop Action agy]\n");
    entry += QStringLiteral("Name=agy in Terminal\n");
    entry += QStringLiteral("Exec=") + execLine({program, open, profile.name, QStringLiteral("--agy")}) + QLatin1Char('\n');
    return entry.toUtf8();
}

QByteArray badgePng(const Profile &profile, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // ProfileBadge's geometry: edge e, corner 0.28 e, hard shadow 0.07 e below, letter at
        // 0.56 e. Its 2-wide border belongs to the 64 size; the 128 icon is that look doubled.
        const double edge = 0.9 * size;
        const double radius = 0.28 * edge;
        const double border = 2.0 * size / 64.0;
        const QRectF face((size - edge) / 2, (size - 1.07 * edge) / 2, edge, edge);
        const QVariant color = rawValue(profile.color);

        QPainterPath shadow;
        shadow.addRoundedRect(face.translated(0, 0.07 * edge), radius, radius);
        painter.fillPath(shadow, Theme::ink());
        QPainterPath outline;
        outline.addRoundedRect(face, radius, radius);
        painter.fillPath(outline, Theme::ink());
        QPainterPath fill;
        fill.addRoundedRect(face.adjusted(border, border, -border, -border), radius - border, radius - border);
        painter.fillPath(fill, swatchColor(color));

        QFont font = themeFont(Theme::titleFace(), 0.56 * edge);
        font.setPointSizeF(0.56 * edge * 72.0 / image.logicalDpiY());
        painter.setFont(font);
        painter.setPen(swatchTextColor(color));
        // As a centred Text item: its line box (ascent + descent) centred on the face.
        const QString letter = ProfileTexts::badgeLetter(profile.name);
        const QFontMetricsF metrics(font, &image);
        const QPointF baseline(face.center().x() - metrics.horizontalAdvance(letter) / 2,
                               face.center().y() + (metrics.ascent() - metrics.descent()) / 2);
        painter.drawText(baseline, letter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}

LauncherEntries::Options LauncherEntries::Options::forThisApp()
{
    return {QCoreApplication::applicationFilePath(), ExecutableSearch::find(QStringLiteral("update-desktop-database"))};
}

LauncherEntries::LauncherEntries(ProfileStore &store, Options options, QObject *parent)
    : QObject(parent), m_store(store), m_options(std::move(options))
{
    // Changes often come in bursts (a scan, a rename that also saves): one sync after them.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &LauncherEntries::sync);
    const auto later = [this] { m_pending.start(); };
    connect(&m_store, &ProfileStore::profilesChanged, this, later);
    connect(&m_store, &ProfileStore::authChanged, this, later);
    connect(&m_store, &ProfileStore::desktopInstalledChanged, this, later);
    connect(&m_store, &ProfileStore::launcherEntriesChanged, this, later);
    m_pending.start();
}

void LauncherEntries::sync()
{
    m_pending.stop();
    QSet<QString> wanted;
    bool menuChanged = false;
    if (m_store.launcherEntries() && m_store.desktopInstalled()) {
        for (const Profile &profile : m_store.profiles()) {
            if (profile.isMain())
                continue;
            // Icons first: a launcher that reads the new entry finds its icon.
            for (const int size : LauncherEntry::iconSizes) {
                const QString path = LauncherEntry::iconPath(profile.id, size);
                wanted.insert(path);
                writeIfChanged(path, icon(profile, size));
            }
            std::optional<QString> email = m_store.auth().value(profile.id).email;
            if (email && email->isEmpty())
                email.reset();
            const QString path = LauncherEntry::entryPath(profile.id);
            wanted.insert(path);
            menuChanged = writeIfChanged(path, LauncherEntry::text(profile, email, m_options.program)) || menuChanged;
        }
    }
    menuChanged = removeStale(wanted) || menuChanged;
    // Menus that keep a cache of the folder learn of the change; it runs on its own.
    if (menuChanged && !m_options.menuCache.isEmpty())
        DetachedStart::start(m_options.menuCache, {QStringLiteral("-q"), LauncherEntry::applicationsFolder()},
                             QProcessEnvironment::systemEnvironment());
    emit synced();
}

bool LauncherEntries::writeIfChanged(const QString &path, const QByteArray &content)
{
    if (readSmallFile(path) == content)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        warnOnce(QStringLiteral("Could not write the launcher entry file %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// Entries of profiles that are gone (or all of them, when entries are off): only files with
// our prefix, and of entries only those that carry our key.
bool LauncherEntries::removeStale(const QSet<QString> &wanted)
{
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
    bool removedEntry = false;
    const QDir applications(LauncherEntry::applicationsFolder());
    for (const QString &name : applications.entryList({namePrefix() + QStringLiteral("*.desktop")}, filters)) {
        const QString path = applications.filePath(name);
        if (wanted.contains(path))
            continue;
        const std::optional<QByteArray> content = readSmallFile(path);
        if (!content || !content->contains('\n' + profileKey))
            continue;
        if (QFile::remove(path))
            removedEntry = true;
        else
            warnOnce(QStringLiteral("Could not remove the launcher entry file %1.").arg(path));
    }
    for (const int size : LauncherEntry::iconSizes) {
        const QDir icons(iconFolder(size));
        for (const QString &name : icons.entryList({namePrefix() + QStringLiteral("*.png")}, filters)) {
            const QString path = icons.filePath(name);
            if (!wanted.contains(path) && !QFile::remove(path))
                warnOnce(QStringLiteral("Could not remove the launcher icon %1.").arg(path));
        }
    }
    return removedEntry;
}

QByteArray LauncherEntries::icon(const Profile &profile, int size)
{
    const QString key = rawValue(profile.color) + QLatin1Char('/') + ProfileTexts::badgeLetter(profile.name)
                        + QLatin1Char('/') + QString::number(size);
    auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd())
        found = m_icons.insert(key, LauncherEntry::badgePng(profile, size));
    return *found;
}

// A side operation: its failure goes to the log, once, and never in front of the user.
void LauncherEntries::warnOnce(const QString &message)
{
    if (m_warned.contains(message))
        return;
    m_warned.insert(message);
    qWarning("%s", qPrintable(message));
}
