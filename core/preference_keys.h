#pragma once

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

// A stored preference: its name in the preferences file (users' files rely on it, so it never
// changes), the type it holds and what counts when it is missing or unreadable.
template <typename T>
struct PreferenceKey {
    QString name;
    T fallback{};
};

// Every preference the app keeps, each named here and nowhere else.
namespace PreferenceKeys {
// The terminal agy opens in; empty: the one found on the system.
inline const PreferenceKey<QString> terminal{QStringLiteral("terminal")};
inline const PreferenceKey<bool> floatingBar{QStringLiteral("floatingBar"), false};
inline const PreferenceKey<bool> floatingBarHorizontal{QStringLiteral("floatingBarHorizontal"), false};
// Where the bar was left; QSettings writes it as "@Rect(x y w h)".
inline const PreferenceKey<QRect> floatingBarFrame{QStringLiteral("FloatingBar")};
inline const PreferenceKey<bool> launcherEntries{QStringLiteral("launcher.profileEntries"), true};
// A desktop notification for each agy session running in a folder pinned to another profile.
inline const PreferenceKey<bool> wrongAccountNotifications{QStringLiteral("notifications.wrongAccount"), true};
// Homes removed from the list but kept on disk; beside them "<UTC time with milliseconds>
// <standardized home>", one per removal, so that the first list keeps its plain form for the
// readers that know only it.
inline const PreferenceKey<QStringList> forgottenHomes{QStringLiteral("forgottenHomes")};
inline const PreferenceKey<QStringList> forgottenHomesRemovedAt{QStringLiteral("forgottenHomesRemovedAt")};
inline const PreferenceKey<bool> automaticUpdates{QStringLiteral("updates.automatic"), true};
inline const PreferenceKey<QString> skippedVersion{QStringLiteral("updates.skippedVersion")};
inline const PreferenceKey<bool> trayNoticeShown{QStringLiteral("tray.noticeShown"), false};
// The star prompt's schedule; moments are ISO text in UTC.
inline const PreferenceKey<int> starLaunches{QStringLiteral("star.launches"), 0};
inline const PreferenceKey<QDateTime> starFirstSeen{QStringLiteral("star.firstSeen")};
inline const PreferenceKey<QString> starState{QStringLiteral("star.state")};
inline const PreferenceKey<QDateTime> starNextAsk{QStringLiteral("star.nextAsk")};
inline const PreferenceKey<bool> telemetryEnabled{QStringLiteral("telemetry.enabled"), true};
inline const PreferenceKey<QString> telemetryId{QStringLiteral("telemetry.id")};
inline const PreferenceKey<QStringList> telemetryDays{QStringLiteral("telemetry.days")};
inline const PreferenceKey<QString> telemetrySentDay{QStringLiteral("telemetry.sentDay")};
inline const PreferenceKey<QDateTime> telemetryLastSent{QStringLiteral("telemetry.lastSent")};
// One counter per event: this name followed by the event's.
inline const PreferenceKey<qint64> telemetryCounter{QStringLiteral("telemetry.count."), 0};
}
