// SignIn::security: the four keychain commands of the sign-in, given in the argument form of
// the macOS security tool, carried out on the platform keychain. The arguments are read here
// rather than handed to a program, so anything outside those four forms does nothing.
#include "status/sign_in.h"

#include "core/paths.h"
#include "platform/keychain.h"

#include <QHash>

namespace {

struct Command {
    QString name;
    QStringList flags;                  // options without a value
    QHash<QString, QString> options;    // options with a value
    std::optional<QString> keychain;    // the one trailing keychain file
};

// Reads `name [options] [keychain]`; valueOptions take the next argument, flagOptions none.
std::optional<Command> readCommand(const QStringList &arguments, const QStringList &valueOptions,
                                   const QStringList &flagOptions)
{
    Command command;
    command.name = arguments.value(0);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (valueOptions.contains(argument)) {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            command.options.insert(argument, arguments.at(++i));
        } else if (flagOptions.contains(argument)) {
            command.flags.append(argument);
        } else if (!command.keychain && !argument.startsWith(QLatin1Char('-'))) {
            command.keychain = argument;
        } else {
            return std::nullopt;
        }
    }
    return command;
}

std::optional<Keychain::Item> itemOf(const Command &command)
{
    const QString s = QStringLiteral("-s");
    const QString a = QStringLiteral("-a");
    if (!command.options.contains(s) || !command.options.contains(a))
        return std::nullopt;
    return Keychain::Item{command.options.value(s), command.options.value(a)};
}

}

namespace SignIn {

QString security(const QStringList &arguments, const std::optional<QString> &home)
{
    const QString environmentHome = home.value_or(Paths::realHome());
    const QString name = arguments.value(0);

    if (name == QLatin1String("find-generic-password")) {
        const auto command = readCommand(arguments, {QStringLiteral("-s"), QStringLiteral("-a")}, {QStringLiteral("-w")});
        const auto item = command ? itemOf(*command) : std::nullopt;
        if (!item || !command->flags.contains(QStringLiteral("-w")))
            return {};
        return Keychain::password(*item, command->keychain, environmentHome).value_or(QString()).trimmed();
    }
    if (name == QLatin1String("unlock-keychain")) {
        const auto command = readCommand(arguments, {QStringLiteral("-p")}, {});
        if (command && command->keychain)
            Keychain::unlock(*command->keychain, command->options.value(QStringLiteral("-p")), environmentHome);
        return {};
    }
    if (name == QLatin1String("add-generic-password")) {
        const auto command = readCommand(arguments, {QStringLiteral("-s"), QStringLiteral("-a"), QStringLiteral("-w")},
                                         {QStringLiteral("-U")});
        const auto item = command ? itemOf(*command) : std::nullopt;
        if (!item || !command->keychain || !command->flags.contains(QStringLiteral("-U"))
            || !command->options.contains(QStringLiteral("-w")))
            return {};
        Keychain::setPassword(*item, command->options.value(QStringLiteral("-w")), *command->keychain,
                              environmentHome);
        return {};
    }
    return {};
}

}
