#include "ui/profiles/profile_roles.h"

const QHash<int, QByteArray> &ProfileRoles::roleTable()
{
    static const QHash<int, QByteArray> names = {
        {ProfileIdRole, "profileId"},
        {ProfileRole, "profile"},
        {NameRole, "name"},
        {ColorRole, "color"},
        {HomeRole, "home"},
        {DisplayHomeRole, "displayHome"},
        {OriginRole, "origin"},
        {IsMainRole, "isMain"},
        {BarHiddenRole, "barHidden"},
        {BadgeLetterRole, "badgeLetter"},
        {SignInRole, "signIn"},
        {EmailRole, "email"},
        {PlanRole, "plan"},
        {SessionsRole, "sessions"},
        {DesktopOpenRole, "desktopOpen"},
        {IdeOpenRole, "ideOpen"},
        {ActiveRole, "active"},
        {SelectedRole, "selected"},
        {ChipTextRole, "chipText"},
        {AccountLineRole, "accountLine"},
        {AccountStatusRole, "accountStatus"},
        {RunningSummaryRole, "runningSummary"},
        {SessionTooltipRole, "sessionTooltip"},
        {AgyStatusRole, "agyStatus"},
        {BarTooltipRole, "barTooltip"},
        {PanelStatusRole, "panelStatus"},
        {AppDataFolderRole, "appDataFolder"},
        {AccessibleNameRole, "accessibleName"},
        {SessionRowsRole, "sessionRows"},
        {SessionsMoreRole, "sessionsMore"},
        {SessionFoldersRole, "sessionFolders"},
        {PinnedFoldersRole, "pinnedFolders"},
        {StartFoldersRole, "startFolders"},
        {SameAccountNoteRole, "sameAccountNote"},
        {WrongAccountRole, "wrongAccount"},
    };
    return names;
}
