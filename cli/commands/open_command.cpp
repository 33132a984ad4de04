#include "cli/commands/open_command.h"

#include "cli/commands/program_invocation.h"

#include "core/paths.h"
#include "core/raw_arguments.h"

#include <QDir>
#include <QFileInfo>
#include <climits>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {
QString accountHomeFolder()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}
}

int OpenCommand::run(const QStringList &arguments, CommandOutput &output)
{
    std::optional<QString> name;
    std::optional<QByteArray> folder;
    std::optional<QByteArray> in;
    // Folders as given, byte for byte: a name that is not UTF-8 must reach tandrel-app whole.
    const QByteArrayList raw = RawArguments::afterVerb();
    QStringList targets;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--app") || argument == QLatin1String("--ide") || argument == QLatin1String("--agy")) {
            if (!targets.contains(argument))
                targets.append(argument);
        } else if (argument == QLatin1String("--in") || argument == QLatin1String("--folder")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return output.fail(QStringLiteral("%1 needs a folder. See: tandrel help").arg(argument));
            ++i;
            QByteArray given = raw.size() == arguments.size() ? raw.at(i) : QFile::encodeName(arguments.at(i));
            // Made absolute here: the running app that carries it out has a folder of its own.
            if (!given.startsWith('/')) {
                char buffer[PATH_MAX];
                given = QByteArray(::getcwd(buffer, sizeof buffer) ? buffer : "/") + '/' + given;
            }
            (argument == QLatin1String("--in") ? in : folder) = given;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return output.fail(QStringLiteral("Unknown option %1. See: tandrel help").arg(argument));
        } else if (name) {
            return output.fail(QStringLiteral("One profile at a time. See: tandrel help"));
        } else {
            name = argument;
        }
    }
    if (name && folder)
        return output.fail(QStringLiteral("Give a profile or --folder, not both: a folder's pins choose its profile. See: tandrel help"));
    if (!name && !folder)
        return output.fail(QStringLiteral("Which profile? See: tandrel help"));
    if (targets.size() != 1)
        return output.fail(QStringLiteral("Say what to open: one of --app, --ide or --agy. See: tandrel help"));
    if (in && folder)
        return output.fail(QStringLiteral("--in goes with a profile's name; with --folder the folder is where it opens. See: tandrel help"));
    if (in && targets.first() != QLatin1String("--agy"))
        return output.fail(QStringLiteral("--in only goes with --agy. See: tandrel help"));

    const QString app = appPath();
    if (!QFileInfo(app).isExecutable())
        return output.fail(QStringLiteral("tandrel-app is not beside tandrel: install the tandrel package again"));
    // tandrel-app opens profiles of the account's own home; here HOME may name another.
    const QString accountHome = Paths::standardizedPath(accountHomeFolder());
    if (accountHome != Paths::realHome())
        return output.fail(QStringLiteral("tandrel-app opens the profiles in your account's home, %1, and HOME is %2 here.")
                               .arg(accountHome, Paths::realHome()));
    QByteArrayList words;
    if (folder)
        words << "--open-folder" << *folder << targets.first().toUtf8();
    else
        words << "--open" << name->toUtf8() << targets.first().toUtf8();
    if (in)
        words << "--in" << *in;
    return replaceProcess(app, words, output);
}
