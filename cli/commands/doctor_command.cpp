#include "cli/commands/doctor_command.h"

#include "cli/commands/command_home.h"
#include "cli/commands/pin_verbs.h"
#include "cli/commands/program_invocation.h"
#include "core/paths.h"
#include "core/pins_file.h"
#include "homes/folder_function.h"
#include "homes/login_shell.h"
#include "homes/profile_command.h"
#include "homes/profile_home.h"
#include "homes/shell_shortcut.h"
#include "store/profile_store.h"
#include "store/store_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {


class Report {
public:
    explicit Report(bool colour) : m_colour(colour) {}

    void check(bool ok, const QString &profile, const QString &check, const QString &text)
    {
        const QString mark = ok ? QStringLiteral("\u2714") : QStringLiteral("\u2718");
        const QString colour = ok ? QStringLiteral("\x1b[32m") : QStringLiteral("\x1b[31m");
        m_lines.append(QStringLiteral("  ") + (m_colour ? colour + mark + QStringLiteral("\x1b[0m") : mark) + QLatin1Char(' ') + text);
        if (!ok)
            m_failed = true;
        m_records.append(QStringLiteral("{\"profile\": %1, \"check\": %2, \"ok\": %3, \"text\": %4}")
                             .arg(profile.isEmpty() ? QStringLiteral("null") : jsonString(profile), jsonString(check),
                                  ok ? QStringLiteral("true") : QStringLiteral("false"), jsonString(text)));
    }
    void heading(const QString &text)
    {
        m_lines.append(m_colour ? QStringLiteral("\x1b[1m") + text + QStringLiteral("\x1b[0m") : text);
    }
    bool failed() const { return m_failed; }
    QString text() const { return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }
    // Each check one line, as scripts that read it line by line expect.
    QString json() const
    {
        return QStringLiteral("{\n  \"ok\": %1,\n  \"checks\": [\n    %2\n  ]\n}\n")
            .arg(m_failed ? QStringLiteral("false") : QStringLiteral("true"), m_records.join(QStringLiteral(",\n    ")));
    }

private:
    static QString jsonString(const QString &text)
    {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    }
    bool m_colour;
    bool m_failed = false;
    QStringList m_lines;
    QStringList m_records;
};

bool fileContains(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8());
}

QString userName()
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    id.waitForFinished();
    return QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
}

struct Doctor {
    ProfileStore &store;
    Report &report;
    QString userHome = Paths::realHome();
    QString loginShell = LoginShell::path();

    void home(const Profile &p)
    {
        const QString shown = CommandHome::shown(p.home);
        const QFileInfo folder(p.home);
        if (!folder.isDir()) {
            report.check(false, p.name, QStringLiteral("home"),
                         QStringLiteral("%1 is gone: remove %2 in the app, or make it again with tandrel create %2").arg(shown, p.name));
            return;
        }
        struct stat info {};
        if (::stat(QFile::encodeName(p.home).constData(), &info) != 0 || info.st_uid != ::geteuid()) {
            report.check(false, p.name, QStringLiteral("home"),
                         QStringLiteral("%1 belongs to another user: make it yours (sudo chown -R %2: %1)").arg(shown, userName()));
            return;
        }
        const unsigned mode = info.st_mode & 07777;
        if (mode & 077)
            report.check(false, p.name, QStringLiteral("home"),
                         QStringLiteral("%1 can be read by others (mode %2): chmod 700 %1").arg(shown, QString::number(mode, 8)));
        else
            report.check(true, p.name, QStringLiteral("home"), QStringLiteral("%1 is yours and private").arg(shown));
    }

    void signIn(const Profile &p)
    {
        const ProfileState state = store.state(p.id);
        if (!state.auth) {
            report.check(false, p.name, QStringLiteral("sign-in"),
                         QStringLiteral("the sign-in can't be read (a locked keyring?): unlock it, then run tandrel doctor again"));
            return;
        }
        if (!state.auth->loggedIn) {
            report.check(true, p.name, QStringLiteral("sign-in"), QStringLiteral("signed out (open agy for %1 to sign in)").arg(p.name));
            return;
        }
        const std::optional<QString> &email = state.auth->email;
        QString whose = email ? *email : QStringLiteral("an account whose e-mail can't be read");
        if (state.auth->plan)
            whose += QStringLiteral(" (") + *state.auth->plan + QLatin1Char(')');
        report.check(true, p.name, QStringLiteral("sign-in"), QStringLiteral("signed in as ") + whose);
        if (!email)
            return;
        // The store's own rule, the one the app's "same account" note shows.
        const QStringList others = state.sameAccountAs;
        if (!others.isEmpty())
            report.check(false, p.name, QStringLiteral("same-account"),
                         QStringLiteral("%1 and %2 are signed in as the same account, %3: sign out of one of them in the app and "
                                        "sign in there with the other account")
                             .arg(p.name, others.join(QStringLiteral(" and ")), *email));
        else
            report.check(true, p.name, QStringLiteral("same-account"), QStringLiteral("no other profile is signed in as ") + *email);
    }

    // A session of this profile in a folder whose pins give it another: work on the wrong account.
    void wrongAccount(const Profile &p)
    {
        const ProfileState state = store.state(p.id);
        if (state.pinMismatches.isEmpty()) {
            report.check(true, p.name, QStringLiteral("wrong-account"), QStringLiteral("no agy of %1 runs in a folder pinned to another profile").arg(p.name));
            return;
        }
        for (const ProfileState::PinMismatch &mismatch : state.pinMismatches)
            report.check(false, p.name, QStringLiteral("wrong-account"),
                         QStringLiteral("agy of %1 runs in %2, which is pinned to %3 (process %4): end it and run agy there again, "
                                        "which starts it as %3")
                             .arg(p.name, CommandHome::shown(mismatch.session.folder), mismatch.pinnedToName,
                                  QString::number(mismatch.session.pid)));
    }

    void sharedLinks(const Profile &p)
    {
        QStringList links;
        for (const QString &item : ProfileHome::sharedConfigItems())
            links.append(p.home + QStringLiteral("/.gemini/config/") + item);
        links.append(p.home + QStringLiteral("/.gemini/GEMINI.md"));
        QStringList broken;
        for (const QString &link : std::as_const(links)) {
            const QFileInfo info(link);
            if (info.isSymLink() && !info.exists())
                broken.append(CommandHome::shown(link));
        }
        if (!broken.isEmpty())
            report.check(false, p.name, QStringLiteral("shared-links"),
                         QStringLiteral("links that lead nowhere: %1: remove them (rm %1) or put back what they led to")
                             .arg(broken.join(QLatin1Char(' '))));
        else
            report.check(true, p.name, QStringLiteral("shared-links"),
                         QStringLiteral("shared links (GEMINI.md, skills, MCP servers, plugins, hooks) lead somewhere"));
    }

    // Every shell in use, as create writes them: one set up after the profile counts as much.
    void shortcut(const Profile &p, const QString &folder)
    {
        using ShellShortcut::Shell;
        const bool bash = ShellShortcut::inUse(Shell::bash);
        const bool zsh = ShellShortcut::inUse(Shell::zsh);
        const bool fish = ShellShortcut::inUse(Shell::fish);
        const QString shell = QFileInfo(loginShell).fileName();
        if (!bash && !zsh && !fish && shell != QLatin1String("zsh")) {
            report.check(true, p.name, QStringLiteral("shortcut"),
                         QStringLiteral("your shell (%1) gets no agy-%2 shortcut; use tandrel agy %2").arg(loginShell, folder));
            return;
        }
        QList<QPair<QString, bool>> places; // the file, and whether the shortcut is in it
        const QString alias = QStringLiteral("alias agy-%1=").arg(folder);
        if (bash)
            places.append({userHome + QStringLiteral("/.bashrc"), fileContains(userHome + QStringLiteral("/.bashrc"), alias)});
        if (zsh || (!bash && !fish))
            places.append({userHome + QStringLiteral("/.zshrc"), fileContains(userHome + QStringLiteral("/.zshrc"), alias)});
        if (fish) {
            const QString function = userHome + QStringLiteral("/.config/fish/functions/agy-%1.fish").arg(folder);
            places.append({function, QFileInfo::exists(function)});
        }
        for (const auto &[file, present] : places)
            if (present)
                report.check(true, p.name, QStringLiteral("shortcut"), QStringLiteral("agy-%1 is in %2").arg(folder, CommandHome::shown(file)));
            else
                report.check(false, p.name, QStringLiteral("shortcut"),
                             QStringLiteral("agy-%1 is not in %2: tandrel create %1 adds it").arg(folder, CommandHome::shown(file)));
    }

    // Asked through the profile's own way onto the bus, as its programs reach it.
    void keyring(const Profile &p, const QString &folder)
    {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        struct stat bus {};
        const bool busSocket = !runtime.isEmpty() && ::stat(QFile::encodeName(runtime + QStringLiteral("/bus")).constData(), &bus) == 0
                               && S_ISSOCK(bus.st_mode);
        if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty() && !busSocket) {
            report.check(true, p.name, QStringLiteral("keyring"), QStringLiteral("no desktop session bus here, so no keyring to reach"));
            return;
        }
        const QString sender = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
        if (sender.isEmpty()) {
            report.check(false, p.name, QStringLiteral("keyring"),
                         QStringLiteral("whether the keyring is out of reach can't be asked: install dbus-send (sudo apt install dbus-bin)"));
            return;
        }
        QStringList reached;
        for (const QString &service :
             {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd6")}) {
            QProcess ping;
            ping.setStandardInputFile(QProcess::nullDevice());
            ping.start(programPath(), {QStringLiteral("run"), folder, sender, QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                       QStringLiteral("--reply-timeout=2000"), QStringLiteral("--dest=") + service,
                                       QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer.Ping")});
            if (ping.waitForFinished(30000) && ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0)
                reached.append(service);
        }
        if (!reached.isEmpty())
            report.check(false, p.name, QStringLiteral("keyring"),
                         QStringLiteral("%1's programs reach the desktop keyring (%2): end every program of %1 and check again")
                             .arg(p.name, reached.join(QLatin1Char(' '))));
        else
            report.check(true, p.name, QStringLiteral("keyring"), QStringLiteral("the desktop keyring is out of %1's reach").arg(p.name));
    }

    void folderFunction(const QList<PinsFile::Pin> &pins)
    {
        if (pins.isEmpty()) {
            report.check(true, {}, QStringLiteral("folder-function"), QStringLiteral("no pins, so plain agy needs no folder function"));
            return;
        }
        if (!PinsFile::followed()) {
            report.check(true, {}, QStringLiteral("folder-function"),
                         QStringLiteral("plain agy doesn't follow the pins: turned off (tandrel follow on turns it on)"));
            return;
        }
        // Every shell in use, not only the login shell: one set up after the pins counts as much.
        const FolderFunction::Report found = FolderFunction::check();
        if (found.problems.isEmpty())
            report.check(true, {}, QStringLiteral("folder-function"),
                         QStringLiteral("plain agy follows the pins (%1)").arg(found.present.join(QStringLiteral(", "))));
        else
            report.check(false, {}, QStringLiteral("folder-function"),
                         QStringLiteral("plain agy doesn't follow the pins, %1: tandrel follow on adds it")
                             .arg(found.problems.join(QStringLiteral(", "))));
    }

    void thisComputer()
    {
        report.heading(QStringLiteral("This computer"));
        const QString agy = QStandardPaths::findExecutable(QStringLiteral("agy"));
        if (!agy.isEmpty())
            report.check(true, {}, QStringLiteral("agy"), QStringLiteral("agy: ") + agy);
        else
            report.check(false, {}, QStringLiteral("agy"),
                         QStringLiteral("agy is not installed: install Antigravity's agy command so that your shell finds it"));
        const QString app = QFileInfo(programPath()).path() + QStringLiteral("/tandrel-app");
        if (QFileInfo(app).isExecutable())
            report.check(true, {}, QStringLiteral("tandrel-app"), QStringLiteral("tandrel-app: ") + app);
        else
            report.check(false, {}, QStringLiteral("tandrel-app"),
                         QStringLiteral("tandrel-app is not beside tandrel: install the tandrel package again"));
        report.check(true, {}, QStringLiteral("antigravity-app"),
                     store.desktopInstalled() ? QStringLiteral("the Antigravity app is installed")
                                              : QStringLiteral("the Antigravity app is not installed (only needed to open it from Tandrel)"));
        report.check(true, {}, QStringLiteral("antigravity-ide"),
                     store.ideInstalled() ? QStringLiteral("the Antigravity IDE is installed")
                                          : QStringLiteral("the Antigravity IDE is not installed (only needed to open it from Tandrel)"));
        const QString proxy = QStandardPaths::findExecutable(QStringLiteral("xdg-dbus-proxy"));
        if (!proxy.isEmpty())
            report.check(true, {}, QStringLiteral("xdg-dbus-proxy"), QStringLiteral("xdg-dbus-proxy: ") + proxy);
        else
            report.check(false, {}, QStringLiteral("xdg-dbus-proxy"),
                         QStringLiteral("xdg-dbus-proxy is not installed, so profiles get no session bus: sudo apt install xdg-dbus-proxy"));
        const QStringList set = ProfileCommand::keptOut(QProcessEnvironment::systemEnvironment());
        if (!set.isEmpty())
            report.check(true, {}, QStringLiteral("ambient-keys"),
                         QStringLiteral("set here and kept out of every profile but Main: %1 (a profile keeps its own in its ~/.gemini/.env)")
                             .arg(set.join(QLatin1Char(' '))));
        else
            report.check(true, {}, QStringLiteral("ambient-keys"), QStringLiteral("no key, project or endpoint variable is set here"));

        const PinsFile::Contents contents = PinsFile::readContents();
        // Pins that can't be read are no "no pins": plain agy refuses to start by folder then.
        if (contents.status == PinsFile::Status::unreadable) {
            report.check(false, {}, QStringLiteral("pins"),
                         QStringLiteral("the pins in %1 can't be read (%2), so plain agy starts nowhere by folder: "
                                        "move it away, or make it a pins file again")
                             .arg(PinVerbs::shownFile(PinsFile::path()), contents.problem));
            return;
        }
        const QList<PinsFile::Pin> &pins = contents.pins;
        folderFunction(pins);
        QStringList gone;
        QStringList orphaned;
        bool listHasMain = false;
        for (const Profile &p : store.profiles())
            listHasMain = listHasMain || p.isMain();
        for (const PinsFile::Pin &pin : pins) {
            // The bytes, not the text: a name that is not UTF-8 reads as no folder at all as text.
            struct stat folder {};
            if (::stat(pin.bytes.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
                gone.append(PinVerbs::shown(pin.bytes));
            // A list without Main was not read: no reason to call any profile removed.
            if (listHasMain && !store.profileWithId(pin.profile))
                orphaned.append(PinVerbs::shown(pin.bytes));
        }
        if (!gone.isEmpty())
            report.check(false, {}, QStringLiteral("pins"),
                         QStringLiteral("pinned folders that are gone: %1: tandrel unpin each").arg(gone.join(QLatin1Char(' '))));
        else
            report.check(true, {}, QStringLiteral("pins"), QStringLiteral("every pinned folder is there (%1)").arg(pins.size()));
        if (!orphaned.isEmpty())
            report.check(false, {}, QStringLiteral("pinned-profiles"),
                         QStringLiteral("pinned to a profile that was removed, so nothing starts there: %1: tandrel unpin each, "
                                        "or pin it to another profile (tandrel pin <name> <folder>)")
                             .arg(orphaned.join(QLatin1Char(' '))));
        else
            report.check(true, {}, QStringLiteral("pinned-profiles"), QStringLiteral("every pin's profile is there"));
    }
};

// The profile a user means by this word: its name as the app shows it, else in any case, else
// its folder's name (what tandrel agy takes). A profile whose home is gone is no longer one.
std::optional<Profile> named(const ProfileStore &store, const QString &wanted)
{
    const QString root = ProfileHome::profilesRoot();
    for (int pass = 0; pass < 3; ++pass) {
        for (const Profile &p : store.profiles()) {
            if (!p.isMain() && !QFileInfo(p.home).isDir())
                continue;
            if ((pass == 0 && p.name == wanted) || (pass == 1 && p.name.toLower() == wanted.toLower())
                || (pass == 2 && p.home == root + QLatin1Char('/') + wanted))
                return p;
        }
    }
    return std::nullopt;
}

}

int DoctorCommand::run(const QStringList &arguments, CommandOutput &output)
{
    bool json = false;
    std::optional<QString> wanted;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--json"))
            json = true;
        else if (argument.startsWith(QLatin1Char('-')))
            return output.fail(QStringLiteral("Unknown option %1. See: tandrel help").arg(argument));
        else if (wanted)
            return output.fail(QStringLiteral("One profile at a time. See: tandrel help"));
        else
            wanted = argument;
    }

    StartOptions options;
    options.program = QStringLiteral("tandrel");
    ProfileStore store(options, StoreParts::pick(options), ProfileStore::Mode::headless);
    store.scanNow();
    std::optional<Profile> only;
    if (wanted) {
        only = named(store, *wanted);
        if (!only)
            return output.fail(QStringLiteral("There is no profile called %1. See: tandrel list").arg(*wanted));
    }

    Report report(output.outIsTerminal());
    Doctor doctor{store, report};
    for (const Profile &p : store.profiles()) {
        if (only && only->id != p.id)
            continue;
        report.heading(p.name);
        if (p.isMain()) {
            doctor.signIn(p);
            doctor.wrongAccount(p);
            continue;
        }
        doctor.home(p);
        if (!QFileInfo(p.home).isDir())
            continue;
        doctor.signIn(p);
        doctor.wrongAccount(p);
        doctor.sharedLinks(p);
        const QString folder = QFileInfo(p.home).fileName();
        doctor.shortcut(p, folder);
        doctor.keyring(p, folder);
    }
    doctor.thisComputer();
    output.out(json ? report.json() : report.text());
    return report.failed() ? 1 : 0;
}
