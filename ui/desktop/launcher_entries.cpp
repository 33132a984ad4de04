#include "ui/desktop/launcher_entries.h"

#include "build_settings.h"
#include "core/outside_file.h"
#include "core/paths.h"
#include "store/profile_store.h"
#include "platform/desktop_entries.h"
#include "platform/detached_start.h"
#include "platform/executable_search.h"
#include "ui/common/profile_texts.h"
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
#include <QPointer>
#include <QSaveFile>
#include <sys/stat.h>

namespace {

// Our files, and nothing else, carry this prefix; an entry also carries the key below.
QString namePrefix()
{
    return QString::fromLatin1(BuildSettings::appId) + QStringLiteral(".profile-");
}

const QByteArray profileKey = QByteArrayLiteral("X-Tandrel-Profile=");
// An icon's text chunk that says it is ours (PNG tEXt: keyword, NUL, text).
constexpr char iconKey[] = "X-Tandrel-Icon";
const QByteArray iconMark = QByteArrayLiteral("X-Tandrel-Icon\0profile badge");

// Entries and icons are small; anything larger in their place is not ours to read, nor a link.
std::optional<QByteArray> readSmallFile(const QString &path)
{
    if (QFileInfo(path).isSymLink())
        return std::nullopt;
    OutsideFile::Read file = OutsideFile::read(path, OutsideFile::smallFileCap);
    return file.ok() ? std::optional<QByteArray>(std::move(file.bytes)) : std::nullopt;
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

QByteArray badgePng(const Profile &profile, int size, bool marked)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    if (marked)
        image.setText(QString::fromLatin1(iconKey), QStringLiteral("profile badge"));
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

// Rendered badges by letter, colour and size, kept across passes.
class LauncherEntries::IconCache
{
public:
    QByteArray icon(const Profile &profile, int size)
    {
        const QString key = rawValue(profile.color) + QLatin1Char('/') + ProfileTexts::badgeLetter(profile.name)
                            + QLatin1Char('/') + QString::number(size);
        auto found = m_icons.constFind(key);
        if (found == m_icons.constEnd())
            found = m_icons.insert(key, LauncherEntry::badgePng(profile, size));
        return *found;
    }

private:
    QHash<QString, QByteArray> m_icons;
};

namespace {

// One pass over the files, on the files thread: plain values in, what happened out.
class FilesPass
{
public:
    FilesPass(LauncherEntries::IconCache &icons, QString program) : m_icons(icons), m_program(std::move(program)) {}

    LauncherEntries::Outcome run(const QList<LauncherEntries::Wanted> &profiles)
    {
        QSet<QString> wanted;
        for (const LauncherEntries::Wanted &each : profiles) {
            const Profile &profile = each.profile;
            // Icons first: a launcher that reads the new entry finds its icon.
            for (const int size : LauncherEntry::iconSizes) {
                const QString path = LauncherEntry::iconPath(profile.id, size);
                wanted.insert(path);
                const QByteArray icon = m_icons.icon(profile, size);
                writeIfOurs(path, icon, [&](const QByteArray &content) {
                    // Earlier versions wrote the same badge without the mark.
                    return content.contains(iconMark) || content == LauncherEntry::badgePng(profile, size, false);
                });
            }
            const QString path = LauncherEntry::entryPath(profile.id);
            wanted.insert(path);
            const bool written = writeIfOurs(path, LauncherEntry::text(profile, each.email, m_program), isOurEntry);
            m_outcome.menuChanged = written || m_outcome.menuChanged;
        }
        removeStale(wanted);
        return m_outcome;
    }

private:
    static bool isOurEntry(const QByteArray &content) { return content.contains('\n' + profileKey); }
    static constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ReadUser | QFileDevice::WriteUser;

    // Writes content unless the file holds it already. Only a file that is ours is replaced:
    // a link (whose target would be written through) or a file of someone else's at our name
    // is left as it is, and said once. Ours are private to the user: an entry names the
    // profile's e-mail, and a home folder of 0755 would show it to every local account.
    template<typename IsOurs>
    bool writeIfOurs(const QString &path, const QByteArray &content, IsOurs isOurs)
    {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            const std::optional<QByteArray> existing = readSmallFile(path);
            if (existing == content) {
                if (info.permissions() & ~ownerOnly)
                    QFile::setPermissions(path, ownerOnly);
                return false;
            }
            if (!existing || !isOurs(*existing)) {
                m_outcome.warnings.append(
                    QStringLiteral("The launcher file %1 is not one Tandrel wrote (a link, or another program's); "
                                   "it is left as it is.")
                        .arg(path));
                return false;
            }
        }
        QDir().mkpath(info.absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0
            || file.write(content) != content.size() || !file.commit()) {
            m_outcome.warnings.append(QStringLiteral("Could not write the launcher entry file %1: %2").arg(path, file.errorString()));
            return false;
        }
        return true;
    }

    // Entries and icons of profiles that are gone (or all of them, when entries are off): only
    // files with our prefix whose content says they are ours.
    void removeStale(const QSet<QString> &wanted)
    {
        const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
        const QDir applications(LauncherEntry::applicationsFolder());
        for (const QString &name : applications.entryList({namePrefix() + QStringLiteral("*.desktop")}, filters))
            m_outcome.menuChanged = removeIfOurs(applications.filePath(name), wanted, isOurEntry) || m_outcome.menuChanged;
        for (const int size : LauncherEntry::iconSizes) {
            const QDir icons(iconFolder(size));
            for (const QString &name : icons.entryList({namePrefix() + QStringLiteral("*.png")}, filters))
                removeIfOurs(icons.filePath(name), wanted, [](const QByteArray &content) { return content.contains(iconMark); });
        }
    }

    template<typename IsOurs>
    bool removeIfOurs(const QString &path, const QSet<QString> &wanted, IsOurs isOurs)
    {
        if (wanted.contains(path))
            return false;
        const std::optional<QByteArray> content = readSmallFile(path);
        if (!content || !isOurs(*content))
            return false;
        if (QFile::remove(path))
            return true;
        m_outcome.warnings.append(QStringLiteral("Could not remove the launcher file %1.").arg(path));
        return false;
    }

    LauncherEntries::IconCache &m_icons;
    QString m_program;
    LauncherEntries::Outcome m_outcome;
};

}

std::optional<QString> LauncherEntries::shownEmail(const ProfileState &state)
{
    std::optional<QString> email = state.auth ? state.auth->email : std::nullopt;
    if (email && email->isEmpty())
        email.reset();
    return email;
}

LauncherEntries::Options LauncherEntries::Options::forThisApp()
{
    return {QCoreApplication::applicationFilePath(), ExecutableSearch::find(QStringLiteral("update-desktop-database"))};
}

LauncherEntries::LauncherEntries(ProfileStore &store, Options options, QObject *parent)
    : QObject(parent), m_store(store), m_options(std::move(options)), m_icons(std::make_shared<IconCache>())
{
    m_files.setMaxThreadCount(1);
    // Changes often come in bursts (a scan, a rename that also saves): one sync after them.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &LauncherEntries::sync);
    const auto later = [this] { m_pending.start(); };
    connect(&m_store, &ProfileStore::profilesChanged, this, later);
    // A scan's changes reach the entries only through the e-mail address they show.
    connect(&m_store, &ProfileStore::statesChanged, this, [this, later](const QList<QUuid> &ids) {
        for (const QUuid &id : ids)
            if (m_emails.contains(id) && m_emails.value(id) != shownEmail(m_store.state(id))) {
                later();
                return;
            }
    });
    connect(&m_store, &ProfileStore::desktopInstalledChanged, this, later);
    connect(&m_store, &ProfileStore::launcherEntriesChanged, this, later);
    m_pending.start();
}

LauncherEntries::~LauncherEntries()
{
    m_files.waitForDone();
}

void LauncherEntries::sync()
{
    m_pending.stop();
    if (m_running) {
        m_again = true;
        return;
    }
    QList<Wanted> wanted;
    m_emails.clear();
    for (const Profile &profile : m_store.profiles()) {
        if (profile.isMain())
            continue;
        const std::optional<QString> email = shownEmail(m_store.state(profile.id));
        m_emails.insert(profile.id, email);
        if (m_store.launcherEntries() && m_store.desktopInstalled())
            wanted.append({profile, email});
    }
    m_running = true;
    QPointer<LauncherEntries> self(this);
    m_files.start([self, wanted, icons = m_icons, program = m_options.program] {
        const Outcome outcome = FilesPass(*icons, program).run(wanted);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, outcome] {
            if (self)
                self->finished(outcome);
        });
    });
}

void LauncherEntries::finished(const Outcome &outcome)
{
    m_running = false;
    for (const QString &warning : outcome.warnings)
        warnOnce(warning);
    // Menus that keep a cache of the folder learn of the change; it runs on its own.
    if (outcome.menuChanged && !m_options.menuCache.isEmpty())
        DetachedStart::start(m_options.menuCache, {QStringLiteral("-q"), LauncherEntry::applicationsFolder()},
                             QProcessEnvironment::systemEnvironment());
    if (std::exchange(m_again, false)) {
        sync();
        return;
    }
    emit synced();
}

// A side operation: its failure goes to the log, once, and never in front of the user.
void LauncherEntries::warnOnce(const QString &message)
{
    if (m_warned.contains(message))
        return;
    m_warned.insert(message);
    qWarning("%s", qPrintable(message));
}
