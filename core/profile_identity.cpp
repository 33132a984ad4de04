#include "core/profile_identity.h"

#include "core/paths.h"
#include "core/profiles_file.h"

#include <QDir>
#include <QFileInfo>

namespace ProfileIdentity {

namespace {

// What is kept: what names the profile, not what changes with every launch.
Profile kept(Profile profile)
{
    profile.lastLaunched.reset();
    profile.barHidden.reset();
    return profile;
}

}

QString filePath(const QString &home, bool isMain)
{
    if (isMain)
        return Paths::inRealHome(QStringLiteral(".config/Tandrel/main-profile.json"));
    return home + QStringLiteral("/.tandrel-profile.json");
}

std::optional<Profile> read(const QString &home, bool isMain)
{
    const ProfilesFile::ReadResult result = ProfilesFile::read(filePath(home, isMain));
    if (result.status != ProfilesFile::ReadStatus::ok || result.profiles.size() != 1)
        return std::nullopt;
    Profile profile = kept(result.profiles.constFirst());
    if (profile.isMain() != isMain)
        return std::nullopt;
    profile.home = home;
    return profile;
}

void keep(const Profile &profile)
{
    const Profile record = kept(profile);
    const QString path = filePath(profile.home, profile.isMain());
    if (profile.isMain())
        QDir().mkpath(QFileInfo(path).path());
    else if (!QFileInfo::exists(profile.home + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName)))
        return;
    const ProfilesFile::ReadResult current = ProfilesFile::read(path);
    if (current.status == ProfilesFile::ReadStatus::ok && current.profiles == QList<Profile>{record})
        return;
    ProfilesFile::write(path, {record});
}

}
