#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// How a program is started for a profile. The desktop keyring is the same for every HOME on
// Linux, so every program of a profile other than Main starts through the tandrel program
// ("tandrel run <name> <program> …", "tandrel agy <name> …"): it sets HOME and gives the
// program the profile's own filtered view of the session bus (homes/profile_bus.h), where no
// keyring is visible.
namespace ProfileCommand {

// An address nothing listens on: a program given it has no session bus at all, so it cannot
// find the desktop's bus by itself either.
inline constexpr const char *noSessionBus = "unix:path=/nonexistent/tandrel-no-session-bus";

// Variables that would give every profile one account or project whoever is signed in: keys,
// projects, another gcloud configuration with its credentials, another API endpoint. A
// profile's programs start without them; Main keeps them.
inline const QStringList ambientAccountVariables{
    QStringLiteral("GEMINI_API_KEY"),          QStringLiteral("GOOGLE_API_KEY"),
    QStringLiteral("GOOGLE_APPLICATION_CREDENTIALS"), QStringLiteral("GOOGLE_CLOUD_PROJECT"),
    QStringLiteral("GOOGLE_CLOUD_LOCATION"),   QStringLiteral("GOOGLE_CLOUD_QUOTA_PROJECT"),
    QStringLiteral("GOOGLE_GENAI_USE_VERTEXAI"), QStringLiteral("GOOGLE_GEMINI_BASE_URL"),
    QStringLiteral("GCLOUD_PROJECT"),          QStringLiteral("CLOUDSDK_CORE_PROJECT"),
    QStringLiteral("CLOUDSDK_CONFIG")};

// Those of them set in an environment: what a profile's programs are started without.
QStringList keptOut(const QProcessEnvironment &environment);

// Shell text that starts the next words without any of them: "env -u NAME … ", for the
// shell forms that cannot go through the script. The names need no quoting.
QString withoutAmbientAccount();

// The profile's folder name when the script can start programs for this home (a folder
// directly in the profiles root) and the script is there.
std::optional<QString> scriptProfileName(const QString &home);

struct Command {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
    friend bool operator==(const Command &, const Command &) = default;
};

// Starting program for the profile whose home this is. Main's programs start as asked. Any
// other profile's start through the script; where the script cannot serve the home, they get
// no session bus rather than the desktop's.
Command forProfile(const QString &home, const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment);

// The words of a shell command that runs agy as the profile: {"agy"} for Main, else the
// script's absolute path, "agy" and the profile's folder name; nothing where the script cannot
// serve the home (the caller then gives agy no session bus).
std::optional<QStringList> agyWords(const QString &home);

}
