#pragma once

#include "core/pins_file.h"
#include "core/profile.h"
#include "core/start_options.h"
#include "launch/antigravity_desktop.h"
#include "status/session_scan.h"
#include "store/profile_state.h"
#include "store/store_parts.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <optional>

class QFileSystemWatcher;

// What the new-profile sheet asks for.
struct NewProfile {
    QString name;
    ProfileColor color = ProfileColor::coral;
    bool share = true;
    bool zshAlias = true;
};

// The application's one model object: the profiles, their live state, the selection,
// the last failure and the user's preferences. Lives on the main thread; every setter
// compares first and notifies only on change.
class ProfileStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<Profile> profiles READ profiles NOTIFY profilesChanged)
    Q_PROPERTY(bool desktopInstalled READ desktopInstalled NOTIFY desktopInstalledChanged)
    Q_PROPERTY(bool ideInstalled READ ideInstalled NOTIFY ideInstalledChanged)
    // Null when nothing is selected: every UUID, the all-zero one too, is a valid id.
    Q_PROPERTY(QVariant selection READ selectionValue WRITE setSelectionValue NOTIFY selectionChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(bool showNewProfile READ showNewProfile WRITE setShowNewProfile NOTIFY showNewProfileChanged)
    Q_PROPERTY(QString terminal READ terminal WRITE setTerminal NOTIFY terminalChanged)
    Q_PROPERTY(bool floatingBar READ floatingBar WRITE setFloatingBar NOTIFY floatingBarChanged)
    Q_PROPERTY(bool floatingBarHorizontal READ floatingBarHorizontal WRITE setFloatingBarHorizontal
                   NOTIFY floatingBarHorizontalChanged)
    // Each profile's own entry in the desktop's app launcher (preference, on unless turned off).
    Q_PROPERTY(bool launcherEntries READ launcherEntries WRITE setLauncherEntries NOTIFY launcherEntriesChanged)
    // A desktop notification for each session on the wrong account (preference, on unless turned off).
    Q_PROPERTY(bool wrongAccountNotifications READ wrongAccountNotifications WRITE setWrongAccountNotifications
                   NOTIFY wrongAccountNotificationsChanged)
    Q_PROPERTY(bool demo READ demo CONSTANT)
    Q_PROPERTY(QString demoPrefill READ demoPrefill NOTIFY demoPrefillChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY liveStateChanged)

public:
    enum class Mode {
        normal,   // the app: start-up sequence with timers
        // As normal, but the first scans wait for startScans(): the app calls it once its
        // window has drawn, so the /proc walk and the keyring's activation do not slow the
        // first frame.
        firstScansHeld,
        headless, // one-shot readers such as --status: load only, no timers, statistics or prompt
        watching  // long-lived readers such as --status --watch: as headless, but never writes (reread())
    };

    enum class Program { app, ide, agy };
    Q_ENUM(Program)

    // With the parts the options pick.
    explicit ProfileStore(const StartOptions &options, Mode mode = Mode::normal, QObject *parent = nullptr);
    ProfileStore(const StartOptions &options, StoreParts parts, Mode mode = Mode::normal, QObject *parent = nullptr);
    ~ProfileStore() override;

    // State
    const QList<Profile> &profiles() const { return m_profiles; }
    const QHash<QUuid, AgyAuth> &auth() const { return m_auth; }
    // The main profile's sign-in is unread because the desktop keyring is locked: it is known
    // once the user unlocks it. Part of the sign-in state: changes come with authChanged.
    bool mainKeyringLocked() const { return m_mainKeyringLocked; }
    const QHash<QString, int> &sessions() const { return m_sessions; }
    // Standardized HOME -> its sessions, oldest first.
    const QHash<QString, QList<SessionScan::Session>> &sessionDetails() const { return m_sessionDetails; }
    const QSet<QUuid> &desktopOpen() const { return m_desktopOpen; }
    const QSet<QUuid> &ideOpen() const { return m_ideOpen; }
    bool desktopInstalled() const { return m_desktopInstalled; }
    bool ideInstalled() const { return m_ideInstalled; }
    std::optional<QUuid> selection() const { return m_selection; }
    QString error() const { return m_error; }
    bool showNewProfile() const { return m_showNewProfile; }
    QString terminal() const { return m_terminal; }
    bool floatingBar() const { return m_floatingBar; }
    bool floatingBarHorizontal() const { return m_floatingBarHorizontal; }
    bool launcherEntries() const { return m_launcherEntries; }
    bool wrongAccountNotifications() const { return m_wrongAccountNotifications; }
    bool demo() const { return m_demo; }
    // The folder pins as last read (the sample ones in demo mode).
    QList<PinsFile::Pin> pins() const { return m_pins; }
    QString demoPrefill() const { return m_demoPrefill; }
    bool hasTimers() const { return m_timer && m_slowTimer; }

    void setSelection(const std::optional<QUuid> &id);
    void setError(const QString &message);
    void setShowNewProfile(bool show);
    void setTerminal(const QString &raw);
    void setFloatingBar(bool on);
    void setFloatingBarHorizontal(bool on);
    // The session starts the app (in the background) at login. A failed write returns false
    // and leaves the entry as it was.
    bool opensAtLogin() const;
    bool setOpensAtLogin(bool on);
    void setLauncherEntries(bool on);
    void setWrongAccountNotifications(bool on);

    // Stores always, notifies only on change.
    void setProfiles(const QList<Profile> &profiles);

    // Persistence
    void start();
    // The first running and sign-in scans (once; later calls do nothing).
    void startScans();
    void load();
    void discoverFound();
    void save();
    // The profiles as the file and the profiles folder hold them now, without writing anything:
    // for readers running beside the app, which owns the file.
    void reread();

    // Refresh cycle
    void refreshRunning();
    void refreshAuth();
    void refreshRunningSoon();
    // "Refresh profiles and logins": re-read the disk, then both scans.
    Q_INVOKABLE void refresh();

    // Creating, removing, editing. Operations take the record by value: callers naturally
    // pass an element of profiles(), which the operation itself replaces.
    QFuture<void> create(const NewProfile &spec);
    void remove(Profile profile, bool moveToTrash);
    void signOut(Profile profile);
    void update(Profile profile);
    // Links the user's shared configuration into the profile's home, then looks again.
    void linkShared(const Profile &profile);
    // The shared configuration items linked into the home, in their fixed order.
    QStringList sharedItems(const Profile &profile) const;

    // Folder pins, changed only through the setup script, which owns the pins file. A refusal
    // or failure goes to error with the script's words; the pins are read again either way.
    void pinFolder(const Profile &profile, const QString &folder);
    void unpinFolder(const QString &folder);
    // Whether plain agy follows the pins, and a change of it; `done` hears the refusal or
    // failure (empty when it went through), after which pinsFollowed() says how things are.
    bool pinsFollowed() const;
    void followPins(bool on, std::function<void(const QString &failure)> done);
    // The pins file as it is now (the running scan reads it too).
    void readPinsNow();

    // Opening. `outcome` hears what became of this one opening (nothing when it succeeded,
    // the reason when it failed), just before openFinished names the profile.
    using OpenOutcome = std::function<void(const std::optional<QString> &failure)>;
    void open(Profile profile, AntigravityDesktop::Kind kind, OpenOutcome outcome = {});
    // The program opening the folder (the running one is handed it).
    void openFolder(Profile profile, AntigravityDesktop::Kind kind, const QString &folder, OpenOutcome outcome = {});
    // agy in a folder given by its bytes, which need not be UTF-8.
    void openAgy(Profile profile, const std::optional<QByteArray> &folder = std::nullopt, OpenOutcome outcome = {});
    // A click on a profile: the app when it is installed, otherwise agy (in the folder, if one).
    void openDefault(Profile profile, const std::optional<QString> &folder = std::nullopt);
    // Asks the profile's app to quit, then looks again soon.
    void quitApp(const Profile &profile);
    // Hidden from the floating bar, or shown again (the field is cleared, not stored as false).
    void setBarHidden(Profile profile, bool hidden);
    void toggleBarHidden(const Profile &profile);
    void markLaunched(Profile profile);
    void waitForSignIn(Profile profile);

    // The delays it was made with.
    const StoreTiming &timing() const { return m_timing; }
    // Headless readers: one sign-in and one running scan, applied before returning.
    void scanNow();

    // Queries
    // Where the profiles are kept; none when they are kept in memory (asking for the path makes
    // the support folder).
    std::optional<QString> profilesFile() const;
    std::optional<Profile> selectedProfile() const;
    std::optional<Profile> profileNamed(const QString &name) const;
    // A copy of the record with that id (the all-zero id is a valid one); none for an unknown id.
    std::optional<Profile> profileWithId(const QUuid &id) const;
    // One profile's live state; an empty one (nothing read, nothing running) for an unknown id.
    ProfileState state(const QUuid &id) const;
    int sessionCount(const Profile &profile) const;
    QList<SessionScan::Session> sessionsOf(const Profile &profile) const;
    bool isActive(const Profile &profile) const;
    int activeCount() const;

signals:
    void profilesChanged();
    void authChanged();
    void sessionsChanged();
    void sessionDetailsChanged();
    void desktopOpenChanged();
    void ideOpenChanged();
    void desktopInstalledChanged();
    void ideInstalledChanged();
    void selectionChanged();
    void errorChanged();
    void showNewProfileChanged();
    void terminalChanged();
    void floatingBarChanged();
    void floatingBarHorizontalChanged();
    void launcherEntriesChanged();
    void wrongAccountNotificationsChanged();
    void demoPrefillChanged();
    // Any of sessions, desktopOpen, ideOpen changed: derived counts follow.
    void liveStateChanged();
    // The live state of these profiles changed (once per scan, naming only those it changed).
    void statesChanged(const QList<QUuid> &ids);
    // A launch, terminal or preparation step finished (success or failure); lets callers wait.
    void openFinished(const QUuid &id, bool success);
    // What happened, for whoever keeps count (usage statistics, the star prompt): a program
    // was asked for, a profile was stamped as launched, made or removed, and the slow cycle
    // (start-up, then every 30 s) came round.
    void programRequested(ProfileStore::Program program);
    void launched(const QUuid &id);
    void profileCreated(const QUuid &id);
    void profileRemoved(const QUuid &id);
    void slowCycle();
    // A pin or unpin of this folder ended, with or without success.
    void pinChangeFinished(const QString &folder, bool success);
    // A scan's result has been applied (changed or not); lets tests wait for scans to land.
    void runningScanApplied();
    void authScanApplied();

private:
    friend class StoreTestSeam;
    // Live-state assignment from the scans (and tests, through their seam): stores always,
    // notifies only on change, and makes the profiles' states once at the end.
    void setAuth(const QHash<QUuid, AgyAuth> &auth, bool mainKeyringLocked = false);
    void setRunning(const SessionScan::Scan &sessions, const QSet<QUuid> &desktopOpen, const QSet<QUuid> &ideOpen);
    void setSessions(const QHash<QString, int> &sessions);
    void setSessionDetails(const QHash<QString, QList<SessionScan::Session>> &details);
    void setDesktopOpen(const QSet<QUuid> &ids);
    void setIdeOpen(const QSet<QUuid> &ids);
    void setDesktopInstalled(bool installed);
    void setIdeInstalled(bool installed);
    // Makes every profile's state from the containers; the ids whose state changed.
    QList<QUuid> remakeStates();
    // What every profile's state reads alike, worked out once per remake.
    struct StatePass;
    ProfileState makeState(const Profile &profile, const StatePass &pass) const;

    void setPins(const QList<PinsFile::Pin> &pins, const QSet<QString> &goneFolders);
    void changePins(const QString &folder, const QStringList &arguments);
    // A removal of a pinned profile, done away from the main thread: its pins go first, then
    // its folder (when asked); a failure of either leaves both as they were.
    struct Removal {
        QUuid id;
        QString name;
        QString home;
        bool moveToTrash = false;
        QStringList pinnedFolders;
    };
    static QString dropPins(const Removal &removal, const Launcher &launcher, ProfileRepository &repository);
    // The steps of a removal after its pins and folder (with its shortcuts) are dealt with.
    void finishRemoval(const Profile &profile);

    static QString defaultTerminal();
    void refreshInstalledFlags();
    void applyDemo();
    void reportOpenFailure(const QUuid &id, const QString &description, const OpenOutcome &outcome);
    void launchProgram(Profile profile, AntigravityDesktop::Kind kind, const std::optional<QString> &folder, OpenOutcome outcome);
    void afterOpened(const Profile &profile, const OpenOutcome &outcome);
    void quitRunning(const Profile &profile);
    void readPreferences();
    void fixSelection();
    // madeMain: set when the list had no main profile and one was made up.
    QList<Profile> readProfiles(bool setAsideUnreadable = true, bool *madeMain = nullptr) const;
    // Every change to the list: made under the profiles-file lock to the list as the file
    // holds it now, then saved.
    void change(const std::function<void(QList<Profile> &)> &edit);
    void writeProfiles();
    QVariant selectionValue() const;
    void setSelectionValue(const QVariant &id);
    void scheduleTimers();
    // Folders added to or taken from the profiles root (by `tandrel create`, a file manager)
    // reach the list as after a manual refresh; a root made later is followed from then on.
    void followProfilesRoot();

    QList<Profile> m_profiles;
    QHash<QUuid, ProfileState> m_states;
    QHash<QUuid, AgyAuth> m_auth;
    QList<PinsFile::Pin> m_pins;
    QSet<QString> m_goneFolders;
    bool m_mainKeyringLocked = false;
    QHash<QString, int> m_sessions;
    QHash<QString, QList<SessionScan::Session>> m_sessionDetails;
    QSet<QUuid> m_desktopOpen;
    QSet<QUuid> m_ideOpen;
    bool m_desktopInstalled = false;
    bool m_ideInstalled = false;
    std::optional<QUuid> m_selection;
    QString m_error;
    bool m_showNewProfile = false;
    QString m_terminal;
    bool m_floatingBar = false;
    bool m_floatingBarHorizontal = false;
    bool m_launcherEntries = true;
    bool m_wrongAccountNotifications = true;
    QPointer<QTimer> m_timer;
    QPointer<QTimer> m_slowTimer;
    QPointer<QFileSystemWatcher> m_rootWatcher;
    QPointer<QTimer> m_rootSettle;
    int m_creations = 0; // running creations of this app's own
    // Scans overlap (timers, sign-in polls, a refresh) and may end in any order: a result older
    // than the one applied is dropped, or the state would step back (signed in, then not).
    struct ScanOrder {
        quint64 started = 0;
        quint64 applied = 0;
        quint64 start() { return ++started; }
        bool takes(quint64 scan)
        {
            if (scan < applied)
                return false;
            applied = scan;
            return true;
        }
    };
    ScanOrder m_runningScans;
    ScanOrder m_authScans;
    std::shared_ptr<const Launcher> m_launcher;
    std::shared_ptr<const Scanner> m_scanner;
    std::shared_ptr<ProfileRepository> m_repository;
    StoreTiming m_timing;
    bool m_demo = false;
    QString m_demoPrefill;
    Mode m_mode = Mode::normal;
    bool m_scansStarted = false;
    StartOptions::Demo m_demoScene;
};
