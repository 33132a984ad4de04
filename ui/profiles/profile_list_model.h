#pragma once

#include "core/profile.h"
#include "store/profile_store.h"
#include "ui/profiles/profile_entry.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>
#include <array>

// The store's profiles with their live state, one row per profile in the store's order.
// Rows change in place: a scan that lights one dot emits dataChanged for that row and the
// roles that changed; list changes insert, remove or move rows. The model never resets
// after it is first filled, so delegates keep their state (hover, open menus) across scans.
//
// Roles (QML names):
//   profileId       string   the profile's id, without braces
//   profile         Profile  the stored record (for calls that take a Profile)
//   name            string
//   color           string   raw colour: "sky", "coral", "violet", "teal", "leaf", "sun", "pink", "ink"
//   home            string   absolute profile home
//   displayHome     string   the home as shown, "~/…" below the real home
//   origin          string   "system", "tandrel" or "found"
//   isMain          bool     origin is "system"
//   barHidden       bool     hidden from the floating bar (absent reads false)
//   badgeLetter     string   upper-cased first grapheme, "?" for an empty name
//   signIn          string   "unread", "signedIn" or "signedOut"
//   email           string   empty when unknown
//   plan            string   empty when unknown
//   sessions        int      running agy sessions
//   desktopOpen     bool     the profile's Antigravity app is open
//   ideOpen         bool     the profile's Antigravity IDE is open
//   active          bool     anything runs under the profile
//   selected        bool     the profile is the store's selection
//   chipText        string   sidebar chip; empty means no chip
//   accountLine     string   detail header line under the name
//   accountStatus   string   account card status
//   runningSummary  string   detail header pill ("App open · IDE open · 2 in terminal")
//   sessionTooltip  string   tooltip of the sidebar's session number; empty below 2 sessions
//   agyStatus       string   agy card status; empty for none
//   barTooltip      string   floating bar badge tooltip
//   panelStatus     string   tray panel status line; empty means no line
//   appDataFolder   string   the Antigravity app's data folder for the profile
//   accessibleName  string   what a screen reader says for the profile's row or badge
//   sessionRows     list     the agy card's running sessions, oldest first, at most three:
//                            { folder: shown folder, pid: int, window: X11 window of its
//                            terminal, 0 where none was found }
//   sessionsMore    string   "+N more" below them; empty when all are listed
//   sessionFolders  string   running pill tooltip: every session's folder, one per line
class ProfileListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProfileStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    // The selected row as one typed object; null when nothing is selected.
    Q_PROPERTY(ProfileEntry *selected READ selected NOTIFY selectedChanged)

public:
    enum Role {
        ProfileIdRole = Qt::UserRole + 1,
        ProfileRole,
        NameRole,
        ColorRole,
        HomeRole,
        DisplayHomeRole,
        OriginRole,
        IsMainRole,
        BarHiddenRole,
        BadgeLetterRole,
        SignInRole,
        EmailRole,
        PlanRole,
        SessionsRole,
        DesktopOpenRole,
        IdeOpenRole,
        ActiveRole,
        SelectedRole,
        ChipTextRole,
        AccountLineRole,
        AccountStatusRole,
        RunningSummaryRole,
        SessionTooltipRole,
        AgyStatusRole,
        BarTooltipRole,
        PanelStatusRole,
        AppDataFolderRole,
        AccessibleNameRole,
        SessionRowsRole,
        SessionsMoreRole,
        SessionFoldersRole,
        EndRole
    };
    Q_ENUM(Role)

    explicit ProfileListModel(QObject *parent = nullptr);
    explicit ProfileListModel(ProfileStore *store, QObject *parent = nullptr);

    ProfileStore *store() const { return m_store; }
    void setStore(ProfileStore *store);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int selectedIndex() const;
    ProfileEntry *selected() const { return m_selected; }
    Q_INVOKABLE int indexOfId(const QString &profileId) const;
    // One role of one row by its QML name, for views outside a delegate.
    Q_INVOKABLE QVariant value(int row, const QString &roleName) const;

signals:
    void storeChanged();
    void countChanged();
    void selectedIndexChanged();
    void selectedChanged();

private:
    static constexpr int roleCount = EndRole - ProfileIdRole;
    using Row = std::array<QVariant, roleCount>;
    struct Entry {
        QUuid id;
        Row row;
    };

    Row buildRow(const Profile &profile) const;
    void sync();
    void followSelection();
    void lookUpSessionWindows();

    QPointer<ProfileStore> m_store;
    // Terminal windows of the sessions, looked up once per change of the store's sessions.
    QHash<QString, QList<SessionScan::Session>> m_windowsLookedUpFor;
    QHash<qint64, quint32> m_sessionWindows;
    QList<Entry> m_entries;
    int m_selectedIndex = -1;
    QPointer<ProfileEntry> m_selected;
};
