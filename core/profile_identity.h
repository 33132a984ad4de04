#pragma once

#include "core/profile.h"

#include <QString>
#include <optional>

// Each profile's own record (id, name, colour, origin, creation), kept where the profile lives
// as well as in the profiles file: a profiles file lost or damaged then costs no id, so pins
// and launcher entries keep naming the same profile. The file is a profiles file of one record,
// so it reads and writes by the same rules; older versions never look at it.
namespace ProfileIdentity {

// <home>/.tandrel-profile.json; the main profile's home is the user's own, so its record is
// kept beside the preferences instead, in realHome/.config/Tandrel/main-profile.json.
QString filePath(const QString &home, bool isMain);

// The record kept for the profile at home, with home as its home; none when there is none or
// it cannot be read.
std::optional<Profile> read(const QString &home, bool isMain);

// Writes the profile's record unless it holds that already. Only into a profile home that is
// there (one with its marker file), never making one.
void keep(const Profile &profile);

}
