#include "cli/commands/pins_command.h"

#include "cli/commands/pin_verbs.h"
#include "core/shown_path.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <sys/stat.h>

namespace {
bool isFolder(const QByteArray &path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}
}

QString PinsCommand::help() const
{
    return QStringLiteral("Show every pin: the folder and its profile.");
}

QString PinsCommand::usage() const
{
    return QStringLiteral("tandrel pins [--json]");
}

int PinsCommand::run(const QStringList &arguments, CommandOutput &output)
{
    const bool json = arguments == QStringList{QStringLiteral("--json")};
    if (!arguments.isEmpty() && !json)
        return output.fail(QStringLiteral("pins takes no arguments. See: tandrel help"));
    const PinsFile::Contents pins = PinsFile::readContents();
    if (pins.status == PinsFile::Status::unreadable)
        return output.fail(QStringLiteral("The pins in %1 can't be read (%2).").arg(PinVerbs::shownFile(PinsFile::path()), pins.problem));
    PinVerbs::sayUnreadLines(pins, output);
    const PinVerbs::Profiles profiles = PinVerbs::readProfiles();
    if (json) {
        QJsonArray list;
        for (const PinsFile::Pin &pin : pins.pins) {
            const Profile *profile = profiles.withId(pin.profile);
            QJsonObject object;
            object.insert(QStringLiteral("folder"), shownPath(pin.bytes));
            object.insert(QStringLiteral("profile"), profile ? QJsonValue(profile->name) : QJsonValue());
            object.insert(QStringLiteral("id"), pin.profile.isNull() ? QJsonValue() : pin.profile.toString(QUuid::WithoutBraces).toUpper());
            object.insert(QStringLiteral("folderGone"), !isFolder(pin.bytes));
            list.append(object);
        }
        output.out(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented)));
        return 0;
    }
    if (pins.pins.isEmpty()) {
        if (output.outIsTerminal())
            output.out(QStringLiteral("No pins yet. Pin a folder with: tandrel pin <profile> [folder]\n"));
        return 0;
    }
    qsizetype width = 0;
    for (const PinsFile::Pin &pin : pins.pins)
        width = std::max(width, PinVerbs::shown(pin.bytes).size());
    QList<QByteArray> rows;
    for (const PinsFile::Pin &pin : pins.pins) {
        const Profile *profile = profiles.withId(pin.profile);
        const QString row = PinVerbs::shown(pin.bytes).leftJustified(width) + QStringLiteral("  ")
                            + (profile ? profile->name : QStringLiteral("(profile removed)"))
                            + (isFolder(pin.bytes) ? QString() : QStringLiteral("  (folder gone)"));
        rows.append(row.toUtf8());
    }
    // In byte order, as sort does in the C locale.
    std::sort(rows.begin(), rows.end());
    for (const QByteArray &row : rows)
        output.out(QString::fromUtf8(row) + QLatin1Char('\n'));
    return 0;
}
