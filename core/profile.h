#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

// Badge colours, in the order they are offered and handed out.
namespace ProfileColors {
Q_NAMESPACE
enum class ProfileColor { sky, coral, violet, teal, leaf, sun, pink, ink };
Q_ENUM_NS(ProfileColor)
}
using ProfileColors::ProfileColor;

namespace ProfileOrigins {
Q_NAMESPACE
enum class ProfileOrigin { system, tandrel, found };
Q_ENUM_NS(ProfileOrigin)
}
using ProfileOrigins::ProfileOrigin;

inline constexpr int profileColorCount = 8;
QList<ProfileColor> allProfileColors();
QString rawValue(ProfileColor color);
QString rawValue(ProfileOrigin origin);
std::optional<ProfileColor> profileColorFromRaw(const QString &raw);
std::optional<ProfileOrigin> profileOriginFromRaw(const QString &raw);

// Now, cut to whole seconds as the profiles file keeps dates, so a record reads back equal.
QDateTime wholeSecondsNow();

// The first colour nobody uses; once all are taken, cycle by count.
ProfileColor nextColor(const QList<ProfileColor> &used);

struct Profile {
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(ProfileColors::ProfileColor color MEMBER color)
    Q_PROPERTY(QString home MEMBER home)
    Q_PROPERTY(ProfileOrigins::ProfileOrigin origin MEMBER origin)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)
public:
    QUuid id;
    QString name;
    ProfileColor color = ProfileColor::sky;
    QString home;
    ProfileOrigin origin = ProfileOrigin::tandrel;
    QDateTime createdAt;
    std::optional<QDateTime> lastLaunched;
    std::optional<bool> barHidden;

    bool isMain() const { return origin == ProfileOrigin::system; }
    friend bool operator==(const Profile &, const Profile &) = default;
};
size_t qHash(const Profile &profile, size_t seed = 0);

// Who is signed in to a profile; never written to disk.
struct AgyAuth {
    Q_GADGET
    Q_PROPERTY(bool loggedIn MEMBER loggedIn)
public:
    bool loggedIn = false;
    std::optional<QString> email;
    std::optional<QString> plan;
    friend bool operator==(const AgyAuth &, const AgyAuth &) = default;
};

Q_DECLARE_METATYPE(Profile)
Q_DECLARE_METATYPE(AgyAuth)
