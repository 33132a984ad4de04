#include "core/prompt_table.h"

#include "core/outside_file.h"
#include "core/paths.h"
#include "core/profiles_file.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace PromptTable {

QString path()
{
    return Paths::inRealHome(QStringLiteral(".local/share/Tandrel/prompt-table"));
}

QByteArray encode(const QList<PinsFile::Pin> &pins, const QList<Profile> &profiles)
{
    QByteArray bytes = '#' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '\n';
    for (const PinsFile::Pin &pin : pins) {
        QByteArray name;
        for (const Profile &p : profiles)
            if (p.id == pin.profile && !p.isMain())
                name = p.name.toUtf8();
        // One line a pin, whatever a found folder's name holds.
        for (char &c : name)
            if (uchar(c) < 0x20)
                c = '?';
        bytes += name + '\t' + pin.bytes + '\n';
    }
    return bytes;
}

bool write()
{
    const PinsFile::Contents pins = PinsFile::readContents();
    const QString file = path();
    if (pins.pins.isEmpty() && !QFileInfo::exists(file))
        return true;
    const ProfilesFile::ReadResult profiles = ProfilesFile::read(Paths::profilesFilePath());
    const QByteArray bytes = encode(pins.pins, profiles.profiles);
    // The same table again would only make every shell read it once more.
    const OutsideFile::Read old = OutsideFile::read(file, PinsFile::sizeCap * 2);
    const auto body = [](const QByteArray &table) { return table.mid(table.indexOf('\n')); };
    if (old.ok() && body(old.bytes) == body(bytes))
        return true;
    QSaveFile table(file);
    if (!table.open(QIODevice::WriteOnly))
        return false;
    // The names of the user's accounts, as private as the pins.
    table.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (table.write(bytes) != bytes.size()) {
        table.cancelWriting();
        return false;
    }
    return table.commit();
}
}
