#include "cli/commands/list_command.h"

#include "core/paths.h"
#include "store/profile_store.h"
#include "store/store_parts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// Folders directly in the profiles root that hold the marker, hidden ones too, in the order
// `sort -f` gives them.
QStringList profileFolders()
{
    const QString root = ProfileHome::profilesRoot();
    QStringList names;
    const QStringList entries =
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (QFileInfo::exists(root + QLatin1Char('/') + entry + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName)))
            names.append(entry);
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.toUpper().toUtf8() < b.toUpper().toUtf8();
    });
    return names;
}

QString signedInText(const ProfileState &state)
{
    switch (state.signIn()) {
    case ProfileState::SignIn::unread:
        return state.keyringLocked ? QStringLiteral("sign-in unread (keyring locked)") : QStringLiteral("sign-in unread");
    case ProfileState::SignIn::signedOut: return QStringLiteral("signed out");
    case ProfileState::SignIn::signedIn: break;
    }
    const AgyAuth &auth = *state.auth;
    return auth.email.value_or(QStringLiteral("signed in")) + (auth.plan ? QStringLiteral(" (") + *auth.plan + QLatin1Char(')') : QString());
}

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

}

int ListCommand::run(const QStringList &arguments, CommandOutput &output)
{
    bool json = false;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--json"))
            json = true;
        else
            return output.fail(QStringLiteral("list takes no arguments but --json. See: tandrel help"));
    }
    if (!json && !output.outIsTerminal()) {
        for (const QString &name : profileFolders())
            output.out(name + QLatin1Char('\n'));
        return 0;
    }

    StartOptions options;
    options.program = QStringLiteral("tandrel");
    ProfileStore store(options, StoreParts::pick(options), ProfileStore::Mode::headless);
    store.scanNow();
    if (json) {
        QJsonArray profiles;
        for (const Profile &p : store.profiles()) {
            const ProfileState state = store.state(p.id);
            const std::optional<AgyAuth> &auth = state.auth;
            profiles.append(QJsonObject{
                {QStringLiteral("id"), p.id.toString(QUuid::WithoutBraces).toUpper()},
                {QStringLiteral("name"), p.name},
                {QStringLiteral("main"), p.isMain()},
                {QStringLiteral("home"), p.home},
                {QStringLiteral("signedIn"), auth ? QJsonValue(auth->loggedIn) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("email"), auth ? orNull(auth->email) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("plan"), auth ? orNull(auth->plan) : QJsonValue(QJsonValue::Null)},
            });
        }
        output.out(QString::fromUtf8(QJsonDocument(profiles).toJson(QJsonDocument::Indented)));
        return 0;
    }

    qsizetype width = 0;
    for (const Profile &p : store.profiles())
        width = std::max(width, p.name.size());
    for (const Profile &p : store.profiles())
        output.out(output.bold(p.name.leftJustified(width)) + QStringLiteral("  ") + signedInText(store.state(p.id))
                   + (p.isMain() ? QStringLiteral("  (your own account)") : QString()) + QLatin1Char('\n'));
    if (store.profiles().size() <= 1)
        output.out(QStringLiteral("No profiles yet. Make one with: tandrel create <name>\n"));
    return 0;
}
