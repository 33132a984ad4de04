#include "cli/command_line.h"

#include "build_settings.h"
#include "core/raw_arguments.h"
#include "core/shown_path.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <optional>

namespace {

// One table row. A null valueName makes the option a plain switch. The oneDash mark changes only
// how the help prints the name, since the parser takes either form.
struct Option {
    QStringList names;
    const char *description;
    const char *valueName = nullptr;
    bool hidden = false;
    bool oneDash = false; // written -demo, as it is used
};

// Qt's own options for GUI programs, taken by QApplication; accepted so they pass through.
const QList<Option> &qtOptions()
{
    // Built on the first call and kept, so the returned reference stays valid. The value names
    // matter although they are never shown: without one, the word after -platform would count as a
    // stray argument and be refused.
    static const QList<Option> options{
        {{QStringLiteral("platform")}, "", "name", true},
        {{QStringLiteral("platformpluginpath")}, "", "path", true},
        {{QStringLiteral("platformtheme")}, "", "name", true},
        {{QStringLiteral("plugin")}, "", "name", true},
        {{QStringLiteral("qwindowgeometry")}, "", "geometry", true},
        {{QStringLiteral("qwindowtitle")}, "", "title", true},
        {{QStringLiteral("qwindowicon")}, "", "icon", true},
        {{QStringLiteral("display")}, "", "display", true},
        {{QStringLiteral("geometry")}, "", "geometry", true},
        {{QStringLiteral("name")}, "", "name", true},
        {{QStringLiteral("style")}, "", "style", true},
        {{QStringLiteral("session")}, "", "id", true},
        {{QStringLiteral("reverse")}, "", nullptr, true},
    };
    return options;
}

const QList<Option> &appOptions()
{
    static const QList<Option> options{
        {{QStringLiteral("status")}, "Print every profile with its sign-in and what runs under it, then exit."},
        {{QStringLiteral("json")}, "With --status: print JSON instead of a table."},
        {{QStringLiteral("watch")}, "With --status: print again on each change, until stopped."},
        {{QStringLiteral("open")}, "Open the profile called <name> (in the running app, else in one started in the background).", "name"},
        {{QStringLiteral("app")}, "With --open: open the Antigravity app."},
        {{QStringLiteral("ide")}, "With --open: open the Antigravity IDE."},
        {{QStringLiteral("agy")}, "With --open: open agy in the terminal."},
        {{QStringLiteral("in")}, "With --agy: start agy in <folder>.", "folder"},
        {{QStringLiteral("open-folder")}, "With --app, --ide or --agy: open it in <folder> under the profile its pins give it (Main without one).", "folder"},
        {{QStringLiteral("remove")}, "Remove the profile called <name> as the app does (in the running app, else without a window).", "name"},
        {{QStringLiteral("background")}, "Start in the tray and the floating bar, without the main window."},
        {{QStringLiteral("demo")}, "Demo mode: sample profiles, no files touched, nothing started.", nullptr, false, true},
        {{QStringLiteral("demo-bar")}, "Demo mode: show the floating bar (upright).", nullptr, false, true},
        {{QStringLiteral("demo-bar-horizontal")}, "Demo mode: show the floating bar lying across.", nullptr, false, true},
        {{QStringLiteral("demo-select")}, "Demo mode: select the profile called <name>.", "name", false, true},
        {{QStringLiteral("demo-new")}, "Demo mode: open the new-profile sheet.", nullptr, false, true},
        {{QStringLiteral("demo-same-account")}, "Demo mode: sign Team in as Work's account.", nullptr, false, true},
        {{QStringLiteral("demo-wrong-account")}, "Demo mode: run one of Personal's agy sessions in a folder pinned to Work.", nullptr, false, true},
        {{QStringLiteral("demo-long-name")}, "Demo mode: give Acme a 40-character name and select it.", nullptr, false, true},
        {{QStringLiteral("star-test")}, "Ask for a star right away (to try the star card).", nullptr, false, true},
    };
    return options;
}

void addOptions(QCommandLineParser &parser, const QList<Option> &options)
{
    for (const Option &o : options) {
        QCommandLineOption option(o.names, QString::fromUtf8(o.description));
        if (o.valueName)
            option.setValueName(QString::fromLatin1(o.valueName));
        // Affects only the parser's own help; helpText leaves these options out by not reading
        // their table.
        if (o.hidden)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Qt's own help names the program <executable_name> before an application object exists,
// and cannot write the one-dash words; so the usage is laid out here, wrapped at 79 columns.
QString helpText(const QString &program)
{
    const QList<Option> &app = appOptions();
    QList<Option> shown{{{QStringLiteral("h"), QStringLiteral("help")}, "Print this help and exit."},
                        {{QStringLiteral("v"), QStringLiteral("version")}, "Print the version and exit."}};
    shown.append(app);
    QList<std::pair<QString, QString>> rows;
    qsizetype width = 0;
    for (const Option &o : shown) {
        QStringList names;
        for (const QString &name : o.names)
            names.append((name.size() == 1 || o.oneDash ? QStringLiteral("-") : QStringLiteral("--")) + name);
        QString left = names.join(QStringLiteral(", "));
        if (o.valueName)
            left += QStringLiteral(" <%1>").arg(QLatin1String(o.valueName));
        width = std::max(width, left.size());
        rows.append({left, QString::fromUtf8(o.description)});
    }
    const qsizetype column = 2 + width + 2;
    QString text = QStringLiteral("Usage: %1 [options]\n%2\n\nOptions:\n")
                       .arg(program, QStringLiteral("Tandrel: several Antigravity accounts side by side.\n"
                                                    "The same from the command line, with profiles, pins and checks: tandrel help"));
    for (const auto &[left, description] : std::as_const(rows)) {
        QString line = QStringLiteral("  ") + left.leftJustified(width + 2);
        qsizetype used = column;
        for (const QString &word : description.split(QLatin1Char(' '))) {
            if (used > column && used + 1 + word.size() > 79) {
                text += line + QLatin1Char('\n');
                line = QString(column, QLatin1Char(' '));
                used = column;
            }
            if (used > column) {
                line += QLatin1Char(' ');
                ++used;
            }
            line += word;
            used += word.size();
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

// Tells an option that wasn't given (no value) from one given without its value (an empty string),
// so that later checks can name what is missing. When an option is repeated, its first value
// counts.
std::optional<QString> firstValue(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        return std::nullopt;
    return parser.values(name).value(0);
}

StartOptions optionsOf(const QCommandLineParser &parser, const QString &program)
{
    const auto set = [&parser](const char *name) { return parser.isSet(QString::fromLatin1(name)); };
    StartOptions options;
    options.program = program;
    options.status = set("status");
    options.json = set("json");
    options.watch = set("watch");
    options.open = firstValue(parser, QStringLiteral("open"));
    options.openFolder = firstValue(parser, QStringLiteral("open-folder"));
    options.in = firstValue(parser, QStringLiteral("in"));
    options.remove = firstValue(parser, QStringLiteral("remove"));
    options.app = set("app");
    options.ide = set("ide");
    options.agy = set("agy");
    options.background = set("background");
    options.starTest = set("star-test");
    options.demo.on = set("demo");
    options.demo.bar = set("demo-bar");
    options.demo.barHorizontal = set("demo-bar-horizontal");
    options.demo.select = firstValue(parser, QStringLiteral("demo-select"));
    options.demo.newProfile = set("demo-new");
    options.demo.sameAccount = set("demo-same-account");
    options.demo.wrongAccount = set("demo-wrong-account");
    options.demo.longName = set("demo-long-name");
    return options;
}

}

QStringList handOverArguments(const StartOptions &options)
{
    QStringList arguments{options.program};
    const auto add = [&arguments](bool set, const char *option) {
        if (set)
            arguments.append(QString::fromLatin1(option));
    };
    // Two words, as an instance that reads its arguments word by word expects; the `=` form
    // only where the value could pass for an option or is empty.
    const auto addValue = [&arguments](const std::optional<QString> &value, const char *option) {
        if (!value)
            return;
        if (value->isEmpty() || value->startsWith(QLatin1Char('-')))
            arguments.append(QString::fromLatin1(option) + QLatin1Char('=') + *value);
        else
            arguments.append({QString::fromLatin1(option), *value});
    };
    add(options.status, "--status");
    add(options.json, "--json");
    add(options.watch, "--watch");
    addValue(options.open, "--open");
    addValue(options.openFolder, "--open-folder");
    addValue(options.in, "--in");
    addValue(options.remove, "--remove");
    add(options.app, "--app");
    add(options.ide, "--ide");
    add(options.agy, "--agy");
    add(options.background, "--background");
    add(options.starTest, "-star-test");
    return arguments;
}

StartOptions withExactFolders(StartOptions options, const QByteArrayList &words)
{
    const auto exact = [&words](std::optional<QString> &value, const QString &option) {
        if (!value)
            return;
        const std::optional<QByteArray> bytes = RawArguments::valueOf(words, option, *value);
        value = shownPath(bytes.value_or(QFile::encodeName(*value)));
    };
    exact(options.openFolder, QStringLiteral("open-folder"));
    exact(options.in, QStringLiteral("in"));
    return options;
}

QString usageHint(const QString &program)
{
    return QStringLiteral("Try '%1 --help' for more information.").arg(program);
}

// The order of the checks decides what wins: an unknown option comes before help, help before
// version, and version before a stray word. So --help with a misspelt option reports the
// misspelling.
CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // The demo arguments are single-dash words (-demo-select), read as long options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Print the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    addOptions(parser, appOptions());
    addOptions(parser, qtOptions());

    // The first word may be a full path; only its file name appears in messages and help.
    const QString program = arguments.isEmpty() ? QStringLiteral("tandrel-app") : QFileInfo(arguments.first()).fileName();
    // A missing value (--open without a name) is left to the part that reads that option, which
    // says what is missing in its own words; unknown options and stray words end here.
    parser.parse(arguments);
    if (!parser.unknownOptionNames().isEmpty()) {
        // The parser gives the name without dashes, so the words are searched for the form that
        // was typed. For --colour=red the name is colour, the word matches with its equals sign,
        // and the cut there leaves --colour. When no word matches, the bare name is reported.
        const QString name = parser.unknownOptionNames().first();
        QString typed = name;
        for (const QString &argument : arguments.mid(1))
            if (argument == QLatin1Char('-') + name || argument == QLatin1String("--") + name
                || argument.startsWith(QLatin1String("--") + name + QLatin1Char('='))) {
                typed = argument.section(QLatin1Char('='), 0, 0);
                break;
            }
        return {CommandLine::Action::mistake, QStringLiteral("%1: unknown option '%2'").arg(program, typed)};
    }
    if (parser.isSet(help))
        return {CommandLine::Action::help, helpText(program)};
    if (parser.isSet(version))
        return {CommandLine::Action::version, QStringLiteral("Tandrel %1").arg(QString::fromLatin1(BuildSettings::version))};
    if (!parser.positionalArguments().isEmpty())
        return {CommandLine::Action::mistake,
                QStringLiteral("%1: unexpected argument '%2'").arg(program, parser.positionalArguments().first())};
    return {CommandLine::Action::run, QString(), optionsOf(parser, program)};
}
