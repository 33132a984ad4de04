#include "ui/profiles/profile_list_model.h"

#include "core/paths.h"
#include "launch/antigravity_desktop.h"
#include "ui/desktop/terminal_window.h"
#include "ui/profiles/profile_entry.h"
#include "ui/common/profile_texts.h"

ProfileListModel::ProfileListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

ProfileListModel::ProfileListModel(ProfileStore *store, QObject *parent)
    : QAbstractListModel(parent)
{
    setStore(store);
}

void ProfileListModel::setStore(ProfileStore *store)
{
    if (m_store == store)
        return;
    // The old store may live on, and its signals would keep triggering syncs against the new one.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store) {
        connect(store, &ProfileStore::profilesChanged, this, &ProfileListModel::sync);
        connect(store, &ProfileStore::selectionChanged, this, &ProfileListModel::sync);
        connect(store, &ProfileStore::statesChanged, this, &ProfileListModel::syncStates);
    }
    // Runs for a null store too: sync then sees an empty profile list and removes the rows before
    // storeChanged is announced.
    sync();
    emit storeChanged();
}

ProfileListModel::Row ProfileListModel::buildRow(const Profile &profile, const ProfileState &live) const
{
    using namespace ProfileTexts;
    const ProfileStore &store = *m_store;
    const std::optional<AgyAuth> &auth = live.auth;
    const ProfileState::SignIn state = live.signIn();
    const int sessions = live.sessions;
    const bool desktop = live.appOpen;
    const bool ide = live.ideOpen;

    Row row;
    const auto set = [&row](Role role, QVariant value) { row[role - firstRole] = std::move(value); };
    set(ProfileIdRole, profile.id.toString(QUuid::WithoutBraces));
    set(ProfileRole, QVariant::fromValue(profile));
    set(NameRole, profile.name);
    set(ColorRole, rawValue(profile.color));
    set(HomeRole, profile.home);
    set(DisplayHomeRole, displayPath(profile.home));
    set(OriginRole, rawValue(profile.origin));
    set(IsMainRole, profile.isMain());
    set(BarHiddenRole, profile.barHidden.value_or(false));
    set(BadgeLetterRole, badgeLetter(profile.name));
    set(SignInRole, signInName(state));
    set(EmailRole, auth ? auth->email.value_or(QString()) : QString());
    set(PlanRole, auth ? auth->plan.value_or(QString()) : QString());
    set(SessionsRole, sessions);
    set(DesktopOpenRole, desktop);
    set(IdeOpenRole, ide);
    set(ActiveRole, live.active());
    set(SelectedRole, store.selection() == profile.id);
    set(ChipTextRole, chipText(auth));
    set(AccountLineRole, accountLine(auth));
    set(AccountStatusRole, accountStatus(auth));
    set(RunningSummaryRole, runningSummary(desktop, ide, sessions));
    set(SessionTooltipRole, sessionTooltip(sessions));
    set(AgyStatusRole, agyStatus(sessions, state));
    set(BarTooltipRole, barTooltip(profile.name, auth, sessions, live.keyringLocked));
    set(PanelStatusRole, panelStatus(auth));
    set(AppDataFolderRole, AntigravityDesktop::dataFolder(profile, AntigravityDesktop::Kind::app));
    set(AccessibleNameRole, accessibleName(profile.name, auth, desktop, ide, sessions, live.keyringLocked));
// Unread for a reason the user can act on: say it where the sign-in would show.
    if (live.keyringLocked) {
        set(ChipTextRole, keyringLockedShort());
        set(AccountLineRole, keyringLockedLine());
        set(AccountStatusRole, keyringLockedShort());
        set(PanelStatusRole, keyringLockedShort());
    }
    const QList<SessionScan::Session> &details = live.sessionDetails;
    QVariantList rows;
    for (const SessionScan::Session &session : details) {
        if (rows.size() >= shownSessionFolders)
            break;
        const ProfileState::PinMismatch *mismatch = live.pinMismatchOf(session.pid);
        rows.append(QVariantMap{{QStringLiteral("folder"), sessionFolder(session)},
                                {QStringLiteral("pid"), session.pid},
                                {QStringLiteral("window"), m_sessionWindows.value(session.pid)},
                                {QStringLiteral("pinnedTo"), mismatch ? pinnedToNote(mismatch->pinnedToName) : QString()},
                                {QStringLiteral("pinnedToTooltip"),
                                 mismatch ? pinnedToTooltip(profile.name, mismatch->pinnedToName) : QString()}});
    }
    set(SessionRowsRole, rows);
    set(SessionsMoreRole, moreSessions(int(details.size())));
    set(SessionFoldersRole, sessionFoldersTooltip(details));
    QVariantList pins;
    QVariantList startFolders;
    for (const ProfileState::PinnedFolder &pin : live.pins) {
        const QVariantMap shown{{QStringLiteral("folder"), pin.folder},
                                {QStringLiteral("shown"), pinnedFolder(pin.folder, pin.gone)},
                                {QStringLiteral("gone"), pin.gone}};
        pins.append(shown);
        if (!pin.gone)
            startFolders.append(shown);
    }
    set(PinnedFoldersRole, pins);
    set(StartFoldersRole, startFolders);
    set(SameAccountNoteRole, sameAccountNote(live.sameAccountAs));
    set(WrongAccountRole, wrongAccountMark(profile.name, live.pinMismatches));
    return row;
}

// Brings the rows to the store's list with the fewest structural changes: removals, then
// moves and inserts in order, then dataChanged for each row whose values differ.
void ProfileListModel::sync()
{
    const QList<Profile> profiles = m_store ? m_store->profiles() : QList<Profile>();
    // Must come before any row is built, or the rows would carry the previous window ids.
    lookUpSessionWindows();
    const int oldCount = int(m_entries.size());

    // Runs of removed or added rows change in one step each: thousands of folders gone at once
    // are one removal for every view and filter on top, not thousands.
    QSet<QUuid> wanted;
    for (const Profile &p : profiles)
        wanted.insert(p.id);
    // Walks from the end so that a removal leaves the indexes still to be checked valid. With rows
    // A B C D and only A and D wanted, it stops at C, extends the run back to B, removes rows 1 to
    // 2 and goes on at A.
    for (int last = int(m_entries.size()) - 1; last >= 0; --last) {
        if (wanted.contains(m_entries.at(last).id))
            continue;
        int first = last;
        while (first > 0 && !wanted.contains(m_entries.at(first - 1).id))
            --first;
        beginRemoveRows({}, first, last);
        m_entries.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }

    // Ids that still have a row after the removals; this tells a move from an insert below.
    QSet<QUuid> present;
    for (const Entry &entry : std::as_const(m_entries))
        present.insert(entry.id);
    // At the start of each pass, the rows before i already match the store's order and values.
    for (int i = 0; i < profiles.size(); ++i) {
        const Profile &profile = profiles.at(i);
        if (i < m_entries.size() && m_entries.at(i).id == profile.id) {
            syncRow(i, profile);
            continue;
        }
        if (present.contains(profile.id)) {
            // The rows above i are settled, so the wanted one lies further down. This search
            // counts on ids being unique in the store's list.
            int from = i + 1;
            while (m_entries.at(from).id != profile.id)
                ++from;
            // For an upward move the destination is the same number in beginMoveRows and in
            // QList::move; a downward move would need different ones.
            beginMoveRows({}, from, from, {}, i);
            m_entries.move(from, i);
            endMoveRows();
            --i;  // compare the moved row's values on the next pass
            continue;
        }
        // Collects neighbouring new profiles into one insert. With rows A D and profiles A B C D,
        // i is 1 and end becomes 3, so rows 1 to 2 are inserted and the next pass compares D.
        int end = i;
        while (end < profiles.size() && !present.contains(profiles.at(end).id))
            ++end;
        beginInsertRows({}, i, end - 1);
        for (int j = i; j < end; ++j) {
            m_entries.insert(j, Entry{profiles.at(j).id, buildRow(profiles.at(j), m_store->state(profiles.at(j).id))});
            present.insert(profiles.at(j).id);
        }
        endInsertRows();
        i = end - 1;
    }

    // Compares totals, so one removal balanced by one insert says nothing.
    if (m_entries.size() != oldCount)
        emit countChanged();

    const auto selection = m_store ? m_store->selection() : std::nullopt;
    // The index can change because another profile was selected or because rows shifted around the
    // same one. A selected id without a row gives -1.
    const int selected = selection ? indexOfId(selection->toString(QUuid::WithoutBraces)) : -1;
    if (selected != m_selectedIndex) {
        m_selectedIndex = selected;
        emit selectedIndexChanged();
    }
    // Needed even when the index is unchanged: that row may now hold another profile or other
    // values.
    followSelection();
}

void ProfileListModel::syncRow(int row, const Profile &profile)
{
    Row fresh = buildRow(profile, m_store->state(profile.id));
    Row &current = m_entries[row].row;
    QList<int> changed;
    for (int r = 0; r < roleCount; ++r)
        if (current[r] != fresh[r])
            changed.append(firstRole + r);
    if (changed.isEmpty())
        return;
    // Stored before the signal, since views read the new values back while handling dataChanged.
    current = std::move(fresh);
    emit dataChanged(index(row), index(row), changed);
}

// A scan changed these profiles' states: only their rows are looked at again.
void ProfileListModel::syncStates(const QList<QUuid> &ids)
{
    // Comes first, as in sync, because syncRow rebuilds from the window table.
    lookUpSessionWindows();
    const QList<Profile> &profiles = m_store->profiles();
    for (int i = 0; i < m_entries.size(); ++i) {
        if (!ids.contains(m_entries.at(i).id))
            continue;
        // A row whose profile the store no longer lists is left alone here; removing rows is up to
        // sync.
        if (const auto profile = std::find_if(profiles.cbegin(), profiles.cend(),
                                              [&](const Profile &p) { return p.id == m_entries.at(i).id; });
            profile != profiles.cend())
            syncRow(i, *profile);
    }
    followSelection();
}

void ProfileListModel::followSelection()
{
    // The views built for the old entry let go of it on selectedChanged; it is deleted after
    // them, so none of their bindings ever reads a missing entry.
    const auto replace = [this](ProfileEntry *entry) {
        // m_selected already points at the new entry when the signal goes out, so a view that
        // reads it then gets the new one.
        QPointer<ProfileEntry> old = m_selected;
        m_selected = entry;
        emit selectedChanged();
        if (old)
            old->deleteLater();
    };
    if (m_selectedIndex < 0) {
        if (m_selected)
            replace(nullptr);
        return;
    }
    const Entry &entry = m_entries.at(m_selectedIndex);
    // Same profile: the entry object stays and only its values are updated, so views bound to it
    // are kept.
    if (m_selected && m_selected->profileId() == entry.id.toString(QUuid::WithoutBraces)) {
        m_selected->follow(entry.row);
        return;
    }
    replace(new ProfileEntry(entry.row, this));
}

void ProfileListModel::lookUpSessionWindows()
{
    QList<SessionScan::Session> sessions;
    if (m_store)
        for (const Profile &profile : m_store->profiles())
            sessions.append(m_store->state(profile.id).sessionDetails);
    if (sessions == m_windowsLookedUpFor)
        return;
    m_windowsLookedUpFor = sessions;
    m_sessionWindows.clear();
    if (sessions.isEmpty())
        return;
    const TerminalWindows windows = TerminalWindows::current();
    if (windows.isEmpty())
        return;
    for (const SessionScan::Session &session : std::as_const(sessions))
        if (const quint32 window = windows.windowFor(session))
            m_sessionWindows.insert(session.pid, window);
}

int ProfileListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ProfileListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole)
        role = NameRole;
    // Guards the array access below, since views may ask for Qt's built-in roles, which lie
    // outside this range.
    if (role < firstRole || role >= EndRole)
        return {};
    return m_entries.at(index.row()).row[role - firstRole];
}

QHash<int, QByteArray> ProfileListModel::roleNames() const
{
    return roleTable();
}

int ProfileListModel::selectedIndex() const
{
    return m_selectedIndex;
}

int ProfileListModel::indexOfId(const QString &profileId) const
{
    // Text that isn't a valid UUID parses to a null id, and so ends as -1 like an unknown profile.
    const QUuid id(profileId);
    if (id.isNull())
        return -1;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).id == id)
            return i;
    return -1;
}

QVariant ProfileListModel::value(int row, const QString &roleName) const
{
    if (row < 0 || row >= m_entries.size())
        return {};
    // Searches the role table backwards, from name to number; an unknown name gives -1 and then an
    // invalid QVariant.
    const int role = roleTable().key(roleName.toUtf8(), -1);
    return role < 0 ? QVariant() : m_entries.at(row).row[role - firstRole];
}
