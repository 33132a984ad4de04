#include "store/profile_store.h"
#include "core/pinned_elsewhere.h"

#include "core/paths.h"
#include "core/preference_store.h"
#include "core/profile_name.h"
#include "core/profile_records.h"
#include "homes/profile_command.h"
#include "homes/profile_home.h"
#include "launch/terminal_app.h"
#include "platform/startup_environment.h"

#include <QDateTime>
#include <QSet>

namespace {

std::optional<QUuid> firstId(const QList<Profile> &profiles)
{
    if (profiles.isEmpty())
        return std::nullopt;
    return profiles.first().id;
}

bool hasId(const QList<Profile> &profiles, const QUuid &id)
{
    return std::any_of(profiles.cbegin(), profiles.cend(), [&id](const Profile &p) { return p.id == id; });
}

// Assign-if-different: the one publish rule of the store.
template <typename T, typename Signal>
bool assign(ProfileStore *store, T &field, const T &value, Signal signal)
{
    if (field == value)
        return false;
    field = value;
    emit(store->*signal)();
    return true;
}

}

ProfileStore::~ProfileStore() = default;

QString ProfileStore::defaultTerminal()
{
    const QList<TerminalApp> installed = Terminal::installed();
    return Terminal::rawValue(installed.isEmpty() ? TerminalApp::terminal : installed.first());
}

void ProfileStore::readPreferences()
{
    PreferenceStore &settings = PreferenceStore::current();
    const QString storedTerminal = settings.value(PreferenceKeys::terminal).toString();
    m_terminal = Terminal::fromRaw(storedTerminal).has_value() ? storedTerminal : defaultTerminal();
    m_floatingBar = settings.read(PreferenceKeys::floatingBar);
    m_floatingBarHorizontal = settings.read(PreferenceKeys::floatingBarHorizontal);
    m_launcherEntries = settings.read(PreferenceKeys::launcherEntries);
    m_wrongAccountNotifications = settings.read(PreferenceKeys::wrongAccountNotifications);
}

// The profiles as the file holds them now, or the list in memory when the file is missing
// or cannot be read (kept aside: the save that follows would otherwise lose it for good).
// Contradictions are resolved on the way in; a list without a main profile gets one.
QList<Profile> ProfileStore::readProfiles(bool setAsideUnreadable, bool *madeMain) const
{
    QList<Profile> list = m_repository->read(setAsideUnreadable).value_or(m_profiles);
    list = ProfileRecords::withoutContradictions(list);

    const bool hasMain = std::any_of(list.cbegin(), list.cend(), [](const Profile &p) { return p.isMain(); });
    if (madeMain)
        *madeMain = !hasMain;
    if (!hasMain) {
        Profile main;
        main.id = QUuid::createUuid();
        main.name = QStringLiteral("Main");
        main.color = ProfileColor::sky;
        main.home = Paths::realHome();
        main.origin = ProfileOrigin::system;
        main.createdAt = wholeSecondsNow();
        // The list was lost: Main is the one it was, as far as it kept its record.
        if (const std::optional<Profile> kept = m_repository->keptIdentity(main.home, true); kept && !hasId(list, kept->id))
            main = *kept;
        list.prepend(main);
    }
    return list;
}

void ProfileStore::load()
{
    const auto lock = m_repository->lock();
    // Copies of writes that were killed halfway; with the lock held, none is being written.
    if (lock && lock->held())
        m_repository->removeStaleCopies();
    QList<Profile> list = readProfiles();
    m_repository->dropRemovedHomes(list);
    setProfiles(list);
    discoverFound();
    fixSelection();
    writeProfiles();
}

void ProfileStore::reread()
{
    const QList<Profile> before = m_profiles;
    // No lock: the file is replaced whole (QSaveFile), so a read sees one version or the other.
    bool madeMain = false;
    QList<Profile> list = readProfiles(false, &madeMain);
    m_repository->dropRemovedHomes(list);
    QSet<QUuid> fromFile;
    for (const Profile &p : std::as_const(list))
        if (!(madeMain && p.isMain()))
            fromFile.insert(p.id);
    setProfiles(list);
    discoverFound();
    // Records made up on the way in (a missing Main, found folders not yet in the file) get a
    // new id on every read; keep the one given before, or every cycle would look like a change.
    QList<Profile> stable = m_profiles;
    for (Profile &p : stable) {
        if (fromFile.contains(p.id))
            continue;
        for (const Profile &old : before) {
            if (old.origin == p.origin && Paths::standardizedPath(old.home) == Paths::standardizedPath(p.home)) {
                p = old;
                break;
            }
        }
    }
    setProfiles(stable);
    fixSelection();
}

void ProfileStore::change(const std::function<void(QList<Profile> &)> &edit)
{
    // Another run may have written since this one read: apply the edit to what is there now.
    const auto lock = m_repository->lock();
    QList<Profile> list = readProfiles();
    edit(list);
    setProfiles(list);
    fixSelection();
    writeProfiles();
}

void ProfileStore::discoverFound()
{
    QSet<QString> known;
    for (const Profile &p : std::as_const(m_profiles))
        known.insert(Paths::standardizedPath(p.home));

    QList<Profile> list = m_profiles;
    for (const auto &[folderName, home] : m_repository->foundHomes(known)) {
        QStringList names;
        QList<ProfileColor> colors;
        for (const Profile &p : std::as_const(list)) {
            names.append(p.name);
            colors.append(p.color);
        }
        Profile found;
        found.id = QUuid::createUuid();
        found.name = folderName;
        if (validateProfileName(found.name, names))
            found.name += QStringLiteral("-2");
        found.color = nextColor(colors);
        found.home = home;
        found.origin = ProfileOrigin::found;
        found.createdAt = wholeSecondsNow();
        // A home the list lost (or never had, copied from elsewhere) keeps the record it
        // carries, so pins and entries go on naming it; a copy of another home's record, whose
        // id is taken, does not.
        if (const std::optional<Profile> kept = m_repository->keptIdentity(home, false); kept && !hasId(list, kept->id)) {
            found.id = kept->id;
            found.color = kept->color;
            found.origin = kept->origin;
            found.createdAt = kept->createdAt;
            if (!validateProfileName(kept->name, names))
                found.name = kept->name;
        }
        list.append(found);
    }
    setProfiles(list);
}

void ProfileStore::save()
{
    const auto lock = m_repository->lock();
    writeProfiles();
}

void ProfileStore::writeProfiles()
{
    m_repository->write(m_profiles);
}

void ProfileStore::fixSelection()
{
    if (!selectedProfile())
        setSelection(firstId(m_profiles));
}

QVariant ProfileStore::selectionValue() const
{
    return m_selection ? QVariant::fromValue(*m_selection) : QVariant();
}

void ProfileStore::setSelectionValue(const QVariant &id)
{
    if (!id.isValid() || id.isNull())
        setSelection(std::nullopt);
    else if (id.canConvert<QUuid>())
        setSelection(id.value<QUuid>());
}

// ---- setters -------------------------------------------------------------

void ProfileStore::setSelection(const std::optional<QUuid> &id) { assign(this, m_selection, id, &ProfileStore::selectionChanged); }
void ProfileStore::setError(const QString &message) { assign(this, m_error, message, &ProfileStore::errorChanged); }
void ProfileStore::setShowNewProfile(bool show)
{
    assign(this, m_showNewProfile, show, &ProfileStore::showNewProfileChanged);
}
void ProfileStore::setProfiles(const QList<Profile> &profiles)
{
    if (m_profiles == profiles)
        return;
    m_profiles = profiles;
    // The states first, so that whoever follows the list reads each row's state as it is now.
    const QList<QUuid> changed = remakeStates();
    emit profilesChanged();
    emit liveStateChanged();
    if (!changed.isEmpty())
        emit statesChanged(changed);
}
void ProfileStore::setAuth(const QHash<QUuid, AgyAuth> &auth, bool mainKeyringLocked)
{
    if (m_auth == auth && m_mainKeyringLocked == mainKeyringLocked)
        return;
    m_auth = auth;
    m_mainKeyringLocked = mainKeyringLocked;
    // The states first, so that whoever follows authChanged reads each profile's state as it is now.
    const QList<QUuid> changed = remakeStates();
    emit authChanged();
    if (!changed.isEmpty())
        emit statesChanged(changed);
}
void ProfileStore::setRunning(const SessionScan::Scan &sessions, const QSet<QUuid> &desktopOpen, const QSet<QUuid> &ideOpen)
{
    // Compared before anything is assigned: the arguments may be the store's own containers.
    const bool counts = m_sessions != sessions.counts;
    const bool details = m_sessionDetails != sessions.sessions;
    const bool app = m_desktopOpen != desktopOpen;
    const bool ide = m_ideOpen != ideOpen;
    m_sessions = sessions.counts;
    m_sessionDetails = sessions.sessions;
    m_desktopOpen = desktopOpen;
    m_ideOpen = ideOpen;
    // The states first, so that whoever follows any of the signals below reads each
    // profile's state as it is now.
    const QList<QUuid> changed = remakeStates();
    if (counts)
        emit sessionsChanged();
    // Apart from the count: a folder or start that changes leaves every count-driven view alone.
    if (details)
        emit sessionDetailsChanged();
    if (app)
        emit desktopOpenChanged();
    if (ide)
        emit ideOpenChanged();
    if (counts || app || ide)
        emit liveStateChanged();
    if (!changed.isEmpty())
        emit statesChanged(changed);
}
void ProfileStore::setSessions(const QHash<QString, int> &sessions)
{
    setRunning({sessions, m_sessionDetails}, m_desktopOpen, m_ideOpen);
}
void ProfileStore::setSessionDetails(const QHash<QString, QList<SessionScan::Session>> &details)
{
    setRunning({m_sessions, details}, m_desktopOpen, m_ideOpen);
}
void ProfileStore::setDesktopOpen(const QSet<QUuid> &ids)
{
    setRunning({m_sessions, m_sessionDetails}, ids, m_ideOpen);
}
void ProfileStore::setIdeOpen(const QSet<QUuid> &ids)
{
    setRunning({m_sessions, m_sessionDetails}, m_desktopOpen, ids);
}

struct ProfileStore::StatePass {
    QStringList keptOut;
    // Signed-in profiles by e-mail in one case, so that finding a profile's others on the same
    // account is one lookup rather than a pass over every profile (every refresh, every row).
    QHash<QString, QList<const Profile *>> byAccount;

    static std::optional<QString> accountKey(const std::optional<AgyAuth> &auth)
    {
        if (!auth || !auth->loggedIn || !auth->email || auth->email->isEmpty())
            return std::nullopt;
        return auth->email->toCaseFolded();
    }
};

ProfileState ProfileStore::makeState(const Profile &profile, const StatePass &pass) const
{
    ProfileState state;
    const auto auth = m_auth.constFind(profile.id);
    if (auth != m_auth.cend())
        state.auth = *auth;
    state.keyringLocked = !state.auth && profile.isMain() && m_mainKeyringLocked;
    const QString home = Paths::standardizedPath(profile.home);
    state.sessions = m_sessions.value(home, 0);
    state.sessionDetails = m_sessionDetails.value(home);
    state.appOpen = m_desktopOpen.contains(profile.id);
    state.ideOpen = m_ideOpen.contains(profile.id);
    if (!profile.isMain())
        state.variablesKeptOut = pass.keptOut;
    for (const PinsFile::Pin &pin : m_pins)
        if (pin.profile == profile.id)
            state.pins.append({pin.folder, m_goneFolders.contains(pin.folder)});
    std::sort(state.pins.begin(), state.pins.end(),
              [](const ProfileState::PinnedFolder &a, const ProfileState::PinnedFolder &b) { return a.folder < b.folder; });
    if (const std::optional<QString> key = StatePass::accountKey(state.auth)) {
        for (const Profile *other : pass.byAccount.value(*key))
            if (other->id != profile.id && ProfileState::sameAccount(state.auth, m_auth.value(other->id)))
                state.sameAccountAs.append(other->name);
    }
    if (!m_pins.isEmpty())
        for (const SessionScan::Session &session : std::as_const(state.sessionDetails))
            if (!session.folderRemoved)
                if (const std::optional<Profile> pinned = PinnedElsewhere::pinnedTo(m_profiles, m_pins, profile.id, session.folder))
                    state.pinMismatches.append({session, pinned->id, pinned->name});
    return state;
}

QList<QUuid> ProfileStore::remakeStates()
{
    StatePass pass;
    pass.keptOut = ProfileCommand::keptOut(StartupEnvironment::get());
    for (const Profile &p : std::as_const(m_profiles)) {
        const auto auth = m_auth.constFind(p.id);
        if (auth == m_auth.cend())
            continue;
        if (const std::optional<QString> key = StatePass::accountKey(*auth))
            pass.byAccount[*key].append(&p);
    }
    QHash<QUuid, ProfileState> states;
    QList<QUuid> changed;
    for (const Profile &p : std::as_const(m_profiles)) {
        ProfileState state = makeState(p, pass);
        const auto old = m_states.constFind(p.id);
        if (old == m_states.cend() || !(*old == state))
            changed.append(p.id);
        states.insert(p.id, std::move(state));
    }
    m_states = std::move(states);
    return changed;
}

void ProfileStore::setDesktopInstalled(bool installed)
{
    assign(this, m_desktopInstalled, installed, &ProfileStore::desktopInstalledChanged);
}
void ProfileStore::setIdeInstalled(bool installed)
{
    assign(this, m_ideInstalled, installed, &ProfileStore::ideInstalledChanged);
}

// The preferences write through on every assignment, changed or not.
void ProfileStore::setTerminal(const QString &raw)
{
    if (!Terminal::fromRaw(raw))
        return;
    PreferenceStore::current().setValue(PreferenceKeys::terminal, raw);
    assign(this, m_terminal, raw, &ProfileStore::terminalChanged);
}

void ProfileStore::setFloatingBar(bool on)
{
    PreferenceStore::current().setValue(PreferenceKeys::floatingBar, on);
    assign(this, m_floatingBar, on, &ProfileStore::floatingBarChanged);
}

void ProfileStore::setFloatingBarHorizontal(bool on)
{
    PreferenceStore::current().setValue(PreferenceKeys::floatingBarHorizontal, on);
    assign(this, m_floatingBarHorizontal, on, &ProfileStore::floatingBarHorizontalChanged);
}

bool ProfileStore::opensAtLogin() const
{
    return m_launcher->opensAtLogin();
}

bool ProfileStore::setOpensAtLogin(bool on)
{
    return m_launcher->setOpensAtLogin(on);
}

void ProfileStore::setLauncherEntries(bool on)
{
    PreferenceStore::current().setValue(PreferenceKeys::launcherEntries, on);
    assign(this, m_launcherEntries, on, &ProfileStore::launcherEntriesChanged);
}

void ProfileStore::setWrongAccountNotifications(bool on)
{
    PreferenceStore::current().setValue(PreferenceKeys::wrongAccountNotifications, on);
    assign(this, m_wrongAccountNotifications, on, &ProfileStore::wrongAccountNotificationsChanged);
}

// ---- queries -------------------------------------------------------------

std::optional<QString> ProfileStore::profilesFile() const
{
    return m_repository->file();
}

std::optional<Profile> ProfileStore::selectedProfile() const
{
    return m_selection ? profileWithId(*m_selection) : std::nullopt;
}

std::optional<Profile> ProfileStore::profileWithId(const QUuid &id) const
{
    for (const Profile &p : m_profiles)
        if (p.id == id)
            return p;
    return std::nullopt;
}

std::optional<Profile> ProfileStore::profileNamed(const QString &name) const
{
    for (const Profile &p : m_profiles)
        if (p.name == name)
            return p;
    for (const Profile &p : m_profiles)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

ProfileState ProfileStore::state(const QUuid &id) const
{
    return m_states.value(id);
}

int ProfileStore::sessionCount(const Profile &profile) const
{
    return state(profile.id).sessions;
}

QList<SessionScan::Session> ProfileStore::sessionsOf(const Profile &profile) const
{
    return state(profile.id).sessionDetails;
}

bool ProfileStore::isActive(const Profile &profile) const
{
    return state(profile.id).active();
}

int ProfileStore::activeCount() const
{
    return int(std::count_if(m_profiles.cbegin(), m_profiles.cend(), [this](const Profile &p) { return isActive(p); }));
}
