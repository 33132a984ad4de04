#pragma once

#include "core/profile.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>
#include <memory>
#include <optional>

struct ProfileState;

class ProfileStore;

// What one profile's launcher entry is made of, as files.
namespace LauncherEntry {

// The sizes of the badge icon written for each entry.
inline constexpr int iconSizes[] = {64, 128};

// $XDG_DATA_HOME (absolute only), else realHome/.local/share.
QString dataFolder();
QString applicationsFolder();
// "<app id>.profile-<id>": the entry's file name without ".desktop", and its icon's name.
QString entryName(const QUuid &id);
QString entryPath(const QUuid &id);
QString iconPath(const QUuid &id, int size);

// The entry's text. email: who is signed in, when known; the entry names the home otherwise.
QByteArray text(const Profile &profile, const std::optional<QString> &email, const QString &program);

// The profile's badge, drawn as the theme's ProfileBadge draws it, as PNG of size × size.
// Marked as ours in its text chunk; unmarked is how earlier versions wrote it.
QByteArray badgePng(const Profile &profile, int size, bool marked = true);

}

// Keeps one desktop entry per profile other than Main in the user's applications folder,
// with the profile's badge as its icon, while the Antigravity app is installed and the
// preference is on. Follows the store's signals; made only outside demo mode. The files are
// written and removed on a thread of their own: thousands of them must not stall the windows.
class LauncherEntries : public QObject
{
    Q_OBJECT
public:
    struct Options {
        QString program;   // what the entries start: this app
        QString menuCache; // update-desktop-database, when installed
        static Options forThisApp();
    };

    LauncherEntries(ProfileStore &store, Options options, QObject *parent = nullptr);
    ~LauncherEntries() override;

    // Starts bringing the files in line with the store, or, while that runs, once more after
    // it; normally runs soon after each change. `synced` says when the files are there.
    void sync();

    // What one pass over the files needs, as plain values.
    struct Wanted {
        Profile profile;
        std::optional<QString> email;
    };
    struct Outcome {
        bool menuChanged = false;
        QStringList warnings;
    };
    class IconCache;

signals:
    // A sync has finished (written, removed or found nothing to do); lets tests wait.
    void synced();

private:
    void finished(const Outcome &outcome);
    // The address an entry's comment names: none when signed out or unread.
    static std::optional<QString> shownEmail(const ProfileState &state);
    void warnOnce(const QString &message);

    ProfileStore &m_store;
    Options m_options;
    QTimer m_pending;
    bool m_running = false;
    bool m_again = false;
    std::shared_ptr<IconCache> m_icons; // only ever used by the one running pass
    QSet<QString> m_warned;
    QHash<QUuid, std::optional<QString>> m_emails; // as the last pass was handed them, by profile
    QThreadPool m_files; // one thread; waited for when this goes
};
