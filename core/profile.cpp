/*
 * Turns colours and origins into the words the profiles file stores and back, picks the colour for
 * a new profile, and supplies the hash and creation time of a record. Both reverse lookups compare
 * against rawValue, so each word is spelled in one place.
 */
#include "core/profile.h"

#include <QHash>

QList<ProfileColor> allProfileColors()
{
    // nextColor goes through this order, and its fallback divides by profileColorCount, so a new
    // colour needs that count, this list and rawValue changed together.
    return {ProfileColor::sky, ProfileColor::coral, ProfileColor::violet, ProfileColor::teal,
            ProfileColor::leaf, ProfileColor::sun,   ProfileColor::pink,   ProfileColor::ink};
}

QString rawValue(ProfileColor color)
{
    switch (color) {
    case ProfileColor::sky: return QStringLiteral("sky");
    case ProfileColor::coral: return QStringLiteral("coral");
    case ProfileColor::violet: return QStringLiteral("violet");
    case ProfileColor::teal: return QStringLiteral("teal");
    case ProfileColor::leaf: return QStringLiteral("leaf");
    case ProfileColor::sun: return QStringLiteral("sun");
    case ProfileColor::pink: return QStringLiteral("pink");
    case ProfileColor::ink: return QStringLiteral("ink");
    }
    // Reached only by a number cast to the enum that names none of its colours.
    return {};
}

QString rawValue(ProfileOrigin origin)
{
    switch (origin) {
    case ProfileOrigin::system: return QStringLiteral("system");
    case ProfileOrigin::tandrel: return QStringLiteral("tandrel");
    case ProfileOrigin::found: return QStringLiteral("found");
    }
    return {};
}

std::optional<ProfileColor> profileColorFromRaw(const QString &raw)
{
    // The comparison is exact: "sky" is found, "Sky" gives nothing.
    for (ProfileColor color : allProfileColors())
        if (rawValue(color) == raw)
            return color;
    return std::nullopt;
}

std::optional<ProfileOrigin> profileOriginFromRaw(const QString &raw)
{
    for (ProfileOrigin origin : {ProfileOrigin::system, ProfileOrigin::tandrel, ProfileOrigin::found})
        if (rawValue(origin) == raw)
            return origin;
    return std::nullopt;
}

ProfileColor nextColor(const QList<ProfileColor> &used)
{
    const QList<ProfileColor> colors = allProfileColors();
    for (ProfileColor color : colors)
        if (!used.contains(color))
            return color;
    // The list may name a colour twice, so its size can pass eight: with eight entries 8 % 8 gives
    // sky, with nine 9 % 8 gives coral.
    return colors.at(used.size() % profileColorCount);
}

size_t qHash(const Profile &p, size_t seed)
{
    // The has_value() flags keep an unset barHidden apart from one set to false, which operator==
    // also tells apart.
    return qHashMulti(seed, p.id, p.name, int(p.color), p.home, int(p.origin), p.createdAt,
                      p.lastLaunched.value_or(QDateTime()), p.lastLaunched.has_value(),
                      p.barHidden.value_or(false), p.barHidden.has_value());
}

QDateTime wholeSecondsNow()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return now.addMSecs(-now.time().msec());
}
