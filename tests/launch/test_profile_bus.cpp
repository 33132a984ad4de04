// A profile's programs started through the real tandrel script ("agy", "run") on a desktop
// session of our own: a private bus with the real gnome-keyring, where Main's sign-in lives,
// and a small service standing in for the desktop's notifications. The programs are the fake
// agy and the fake app, which keep their sign-in as Antigravity's programs do.
#include "homes/shell_shortcut.h"
#include "homes/temporary_home.h"
#include "launch/antigravity_desktop.h"
#include "launch/terminal_app.h"
#include "platform/startup_environment.h"
#include "private_session_bus.h"
#include "status/fake_agy.h"
#include "status/sign_in.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QtTest>
#include <functional>
#include <memory>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Name that initTestCase claims on the private bus and that shellEnvironment hands to the fake agy
// as the peer to look for. The "peer" value in a report therefore tells whether a program could
// reach this service over whatever bus it was given.
const QString notifications = QStringLiteral("org.freedesktop.Notifications");

// The address goes into the JSON as it is, with no escaping, so it must not hold a quote or a
// backslash. Profiles are signed in with this plain text, while Main's item holds the same JSON in
// base64 behind a prefix.
QByteArray secretFor(const QString &email)
{
    return R"({"token":{"access_token":"t"},"id_token_email":")" + email.toUtf8() + R"("})";
}

// Reads "key=value" lines, cutting at the first equals sign:
// "DBUS_SESSION_BUS_ADDRESS=unix:path=/x" gives the value "unix:path=/x", later equals signs
// included. Lines with no key are dropped and a repeated key keeps its last value. A file that
// can't be opened gives an empty map, which refusesWhatIsNoProfile uses as the sign that no
// program was started.
QMap<QString, QString> readReport(const QString &path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

// The fake app's record: "key\tvalue" lines; "env" lines become the variables themselves.
QMap<QString, QString> readRecord(const QString &path)
{
    // The rest of a line after the first tab is kept whole, so "env\tHOME=/x" is stored as HOME
    // with the value "/x". Variables and plain keys share one map, so a variable with the name of
    // a plain key would take its place or lose to it, whichever line comes later.
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        const QString key = text.section(QLatin1Char('\t'), 0, 0);
        const QString value = text.section(QLatin1Char('\t'), 1);
        if (key == QLatin1String("env"))
            values.insert(value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1));
        else if (!key.isEmpty())
            values.insert(key, value);
    }
    return values;
}

// Processes whose argument list (the program first) passes the test.
QList<qint64> processesWhere(const std::function<bool(const QStringList &)> &test)
{
    // A process may end between the listing of /proc and the opening of its file; it is then
    // passed over, not treated as an error.
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The kernel ends each argument with a zero byte, so the split leaves an empty string at
        // the end: "a\0b\0" becomes "a", "b", "". An empty command line, as kernel threads have,
        // still gives one empty string, which is why the tests passed in may call first() without
        // checking the size.
        QStringList arguments;
        for (const QByteArray &argument : file.readAll().split('\0'))
            arguments.append(QString::fromUtf8(argument));
        if (test(arguments))
            found.append(pid);
    }
    return found;
}

// Gives the parent's process id, or -1 when the process is already gone or its line can't be
// parsed.
qint64 parentOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    // The program's name stands in brackets and may itself hold spaces and brackets, so fields are
    // counted from the last closing one. With "12 (a) b) S 7 7", the text from two characters past
    // that bracket is "S 7 7", and its second field, 7, is the parent.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 ? -1 : text.mid(close + 2).split(' ').value(1).toLongLong();
}

}

class TestProfileBus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // The session is started with this home's path and with m_folder, so it has to end before
    // either goes. The order of these members gives that on destruction, and cleanupTestCase keeps
    // to it as well.
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<PrivateSessionBus> m_session;
    // The exact bytes of Main's keyring item. Tests that sign a profile in compare mainItem() with
    // it afterwards, to show that the profile's sign-in was not written over Main's.
    QByteArray m_mainSecret;
    int m_reports = 0;

    // Where the tests expect a profile's socket and address file. It follows the session's runtime
    // folder, so it does not describe a run that has XDG_RUNTIME_DIR removed.
    QString busFolder(const QString &profile) const
    {
        return m_session->runtimeFolder() + QStringLiteral("/tandrel/bus/") + profile;
    }

    QList<qint64> proxiesOf(const QString &profile) const
    {
        // The slash at the end keeps profiles apart: without it, looking for "work" would also
        // match the folder of a profile called "work2".
        const QString socketPrefix = busFolder(profile) + QLatin1Char('/');
        return processesWhere([&](const QStringList &arguments) {
            return arguments.first() == QLatin1String("/usr/bin/xdg-dbus-proxy")
                   && std::any_of(arguments.begin(), arguments.end(),
                                  [&](const QString &argument) { return argument.startsWith(socketPrefix); });
        });
    }

    QList<qint64> keepersOf(const QString &profile) const
    {
        const QList<qint64> found = processesWhere([&](const QStringList &arguments) {
            return arguments.size() > 2 && arguments.at(1) == QLatin1String("__keep-bus") && arguments.at(2) == busFolder(profile);
        });
        // A keeper's child that has not yet become the program it starts still looks like the keeper.
        QList<qint64> keepers;
        for (qint64 pid : found)
            if (!found.contains(parentOf(pid)))
                keepers.append(pid);
        return keepers;
    }

    // What the user's shell would hand the script: the session, the fake agy first on PATH.
    QProcessEnvironment shellEnvironment(const QString &path = {}) const
    {
        QProcessEnvironment environment = m_session->environment();
        environment.insert(QStringLiteral("HOME"), m_home->path());
        // Putting the fixture's folder first makes the name agy mean the fake even where a real
        // one is installed in /usr/bin. A path given by the caller replaces the whole list, which
        // is how the tests without a proxy hide it.
        environment.insert(QStringLiteral("PATH"), path.isEmpty() ? QFileInfo(FakeAgyProcesses::fixturePath()).path()
                                                                        + QStringLiteral(":/usr/bin:/bin")
                                                                  : path);
        environment.insert(QStringLiteral("AGY_FAKE_BUS_PEER"), notifications);
        return environment;
    }

    // Gives a new path on each call, so a report left by an earlier run can't be mistaken for the
    // present one. Call it once for a run and keep the result.
    QString newReport() { return m_folder.filePath(QStringLiteral("report-%1").arg(++m_reports)); }

    // The defaults are what runScript returns when the script did not start or did not finish in
    // time. No test expects an exit code of -1, so such a run fails at the first comparison.
    struct Run {
        int exitCode = -1;
        QByteArray err;
        QMap<QString, QString> report;
    };

    // Runs the script to the end with the fake agy exiting once it has signed in.
    Run runScript(const QStringList &arguments, QProcessEnvironment environment, const QString &signIn = {})
    {
        const QString report = newReport();
        environment.insert(QStringLiteral("AGY_FAKE_REPORT"), report);
        environment.insert(QStringLiteral("AGY_FAKE_EXIT"), QStringLiteral("1"));
        if (!signIn.isEmpty())
            environment.insert(QStringLiteral("AGY_FAKE_SIGN_IN"), signIn);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(TemporaryHome::builtScript(), arguments);
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitCode(), process.readAllStandardError(), readReport(report)};
    }

    // Asks the keyring over the session's own bus, not through a profile's proxy. The result of
    // the command is not looked at: a lookup that finds nothing shows up as a value that differs
    // from m_mainSecret.
    QByteArray mainItem() const
    {
        QByteArray secret;
        m_session->secretTool({"lookup", "service", "gemini", "username", "antigravity"}, {}, &secret);
        return secret;
    }

private slots:
    void initTestCase()
    {
        if (const QStringList missing = PrivateSessionBus::missingPrograms(); !missing.isEmpty())
            QSKIP(qPrintable(missing.join(QLatin1Char(' ')) + " not installed"));
        if (!QFileInfo(QStringLiteral("/usr/bin/xdg-dbus-proxy")).isExecutable())
            QSKIP("xdg-dbus-proxy is not installed");
        QVERIFY(m_folder.isValid());
        m_home = std::make_unique<TemporaryHome>();
        m_session = std::make_unique<PrivateSessionBus>();
        const QString failure = m_session->start(m_folder.path(), m_home->path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // Main is signed in the way agy does it on a desktop: one item in the login keyring.
        m_mainSecret = "go-keyring-base64:" + secretFor(QStringLiteral("main@example.com")).toBase64();
        QCOMPARE(m_session->store({"service", "gemini", "username", "antigravity"}, m_mainSecret), 0);

        // What SignIn starts for Main looks for the keyring on this session.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_session->address().toUtf8());

        QDBusConnection service = QDBusConnection::connectToBus(m_session->address(), QStringLiteral("notifications"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerService(notifications));

        for (const char *name : {"work", "client"}) {
            QProcess create;
            create.setProcessEnvironment(shellEnvironment());
            create.start(TemporaryHome::builtScript(), QStringList{"create", name, "--no-alias"});
            QVERIFY(create.waitForFinished(60000));
            QCOMPARE(create.exitCode(), 0);
        }
    }

    void cleanupTestCase()
    {
        // The connection is closed while its bus is still running, before the session is taken
        // down.
        QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
        m_session.reset();
        m_home.reset();
    }

    // By the time this runs the test's local objects are destroyed, and with them any
    // FakeAgyProcesses. Waiting for the proxies to go matters for the next test, which may count
    // them and expects exactly one of its own.
    void cleanup()
    {
        // Whatever a test left running ends with its programs; none may outlive them.
        for (const char *profile : {"work", "client"})
            QTRY_VERIFY_WITH_TIMEOUT(proxiesOf(QString::fromLatin1(profile)).isEmpty(), 20000);
    }

    // The fake agy is the check: on the session bus itself it finds Main's keyring item and
    // the stand-in service; through a profile it must find the service and no keyring.
    void profilesKeepTheirOwnSignIn_data()
    {
        QTest::addColumn<QStringList>("arguments"); // empty: agy started directly, as Main
        QTest::addColumn<QString>("home");          // below the real home; empty: the real home
        QTest::addColumn<QString>("keyring");
        QTest::addColumn<QString>("email");

        const QString agy = FakeAgyProcesses::fixturePath();
        // The control row: it shows that the fake agy does find and use the keyring when it is in
        // reach. Without it, "token-file" in the other rows could simply mean that the fake can't
        // use a keyring at all.
        QTest::newRow("Main, on the desktop's bus") << QStringList{} << QString() << "secret-service" << "main@example.com";
        QTest::newRow("work, through tandrel agy")
            << QStringList{"agy", "work"} << ".tandrel/work" << "token-file" << "work@example.com";
        QTest::newRow("client, through tandrel run")
            << QStringList{"run", "client", agy} << ".tandrel/client" << "token-file" << "client@example.com";
    }

    void profilesKeepTheirOwnSignIn()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, home);
        QFETCH(QString, keyring);
        QFETCH(QString, email);

        const bool isMain = arguments.isEmpty();
        const QString profileHome = isMain ? m_home->path() : m_home->at(home);
        Run run;
        // Main has no profile for the script to start, so the fake is run directly, and is told to
        // exit by an argument instead of by AGY_FAKE_EXIT.
        if (isMain) {
            // Signing in again as Main writes the same item with the same value.
            const QString report = newReport();
            QProcessEnvironment environment = shellEnvironment();
            environment.insert(QStringLiteral("AGY_FAKE_REPORT"), report);
            environment.insert(QStringLiteral("AGY_FAKE_SIGN_IN"), QString::fromUtf8(m_mainSecret));
            QProcess agy;
            agy.setProcessEnvironment(environment);
            agy.start(FakeAgyProcesses::fixturePath(), {"--exit"});
            QVERIFY(agy.waitForFinished(60000));
            run = {agy.exitCode(), {}, readReport(report)};
        } else {
            run = runScript(arguments, shellEnvironment(), QString::fromUtf8(secretFor(email)));
        }
        QCOMPARE(run.exitCode, 0);
        // The environment handed over names the real home in every row, so for a profile the
        // different value here can only have been set on the way, by the script.
        QCOMPARE(run.report.value("HOME"), profileHome);
        QCOMPARE(run.report.value("keyring"), keyring);
        // This gives the keyring check its meaning. A profile with no bus at all would not see the
        // keyring either; reaching the service shows that the bus works and that the keyring alone
        // is held back.
        QCOMPARE(run.report.value("peer"), QStringLiteral("yes"));
        // Before signing in, a profile found nothing: Main's item was out of its sight.
        if (!isMain)
            QCOMPARE(run.report.value("found"), QString());

        QCOMPARE(SignIn::read(profileHome, isMain).email, std::optional<QString>(email));
        QCOMPARE(mainItem(), m_mainSecret);
    }

    void aProfileSharesOneProxyThatEndsWithItsLastProgram()
    {
        FakeAgyProcesses programs;
        QProcessEnvironment environment = shellEnvironment();
        const QString first = newReport();
        const QString second = newReport();
        environment.insert(QStringLiteral("AGY_FAKE_REPORT"), first);
        const qint64 agy = programs.start(TemporaryHome::builtScript(), QStringList{"agy", "work"}, environment);
        QVERIFY(agy);
        environment.insert(QStringLiteral("AGY_FAKE_REPORT"), second);
        const qint64 app = programs.start(TemporaryHome::builtScript(),
                                          QStringList{"run", "work", FakeAgyProcesses::fixturePath()},
                                          environment);
        QVERIFY(app);

        const QString address = readReport(first).value("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(address.startsWith("unix:path=" + busFolder("work") + "/"));
        QCOMPARE(readReport(second).value("DBUS_SESSION_BUS_ADDRESS"), address);
        QCOMPARE(readReport(second).value("peer"), QStringLiteral("yes"));
        QCOMPARE(proxiesOf("work").size(), 1);
        QVERIFY(proxiesOf("client").isEmpty());

        // Killed without a chance to tidy up: the proxy stays for the program still running...
        QCOMPARE(::kill(pid_t(agy), SIGKILL), 0);
        QTRY_VERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1/cmdline").arg(agy))
                    || QFile(QStringLiteral("/proc/%1/cmdline").arg(agy)).size() == 0);
        QCOMPARE(proxiesOf("work").size(), 1);
        // ...and goes with the last one, its socket with it.
        QCOMPARE(::kill(pid_t(app), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(proxiesOf("work").isEmpty() && keepersOf("work").isEmpty(), 20000);
        QVERIFY(!QFileInfo::exists(address.mid(QStringLiteral("unix:path=").size())));
    }

    // What a crashed keeper leaves is never taken on trust: here its address file even points
    // at the desktop's own bus, where the keyring is in plain sight.
    void aCrashedProxyIsNeverReused()
    {
        FakeAgyProcesses programs;
        QProcessEnvironment environment = shellEnvironment();
        const QString first = newReport();
        environment.insert(QStringLiteral("AGY_FAKE_REPORT"), first);
        QVERIFY(programs.start(TemporaryHome::builtScript(), QStringList{"agy", "work"}, environment));
        const QList<qint64> keepers = keepersOf("work");
        QCOMPARE(keepers.size(), 1);
        QCOMPARE(::kill(pid_t(keepers.first()), SIGKILL), 0);
        // The proxy does not outlive its keeper, though its program still runs.
        QTRY_VERIFY_WITH_TIMEOUT(proxiesOf("work").isEmpty(), 20000);

        TemporaryHome::writeFile(busFolder("work") + QStringLiteral("/address"), m_session->address().toUtf8());
        const Run run = runScript({"agy", "work"}, shellEnvironment(), QString::fromUtf8(secretFor("w@example.com")));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.report.value("keyring"), QStringLiteral("token-file"));
        QCOMPARE(run.report.value("peer"), QStringLiteral("yes"));
        const QString address = run.report.value("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(address.startsWith("unix:path=" + busFolder("work") + "/"));
        QVERIFY(address != readReport(first).value("DBUS_SESSION_BUS_ADDRESS"));
        QCOMPARE(mainItem(), m_mainSecret);
    }

    void withoutTheProxyNoSessionBusAtAll()
    {
        // Nothing on PATH but agy: no xdg-dbus-proxy to be found.
        const QString path = QFileInfo(FakeAgyProcesses::fixturePath()).path();
        // The marker is removed first, because one left by an earlier run would silence the
        // message and the count below would be 0.
        const QString said = m_session->runtimeFolder() + QStringLiteral("/tandrel/said-no-bus");
        QFile::remove(said);
        QByteArray messages;
        for (int i = 0; i < 2; ++i) {
            const Run run = runScript({"agy", "client"}, shellEnvironment(path), QString::fromUtf8(secretFor("c@example.com")));
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.report.value("HOME"), m_home->at(".tandrel/client"));
            QCOMPARE(run.report.value("keyring"), QStringLiteral("token-file"));
            // The environment still carries the desktop's bus address, so "no" here shows that the
            // script took it away. When the proxy is missing a profile gets no bus; it does not
            // fall back to the one where Main's keyring is.
            QCOMPARE(run.report.value("peer"), QStringLiteral("no"));
            messages += run.err;
        }
        // The messages of both runs are added up: 2 would mean that the note is repeated at each
        // start, 0 that the user is never told.
        QCOMPARE(messages.count("xdg-dbus-proxy is not installed"), 1);
        QCOMPARE(mainItem(), m_mainSecret);
        QVERIFY(proxiesOf("client").isEmpty());
    }

    // Without a runtime folder, the names the script once used in the shared temporary folder
    // are already taken by another user, open to all: the profile still gets its own proxy,
    // nothing is made in or read from the other user's folders, and the note is still said.
    void withoutARuntimeFolderAnotherUsersFoldersAreLeftAlone()
    {
        // Giving files to another user with chown takes root's rights, so on an ordinary account
        // this test is skipped.
        if (::geteuid() != 0)
            QSKIP("needs root to make folders of another user");
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        // Qt's permission flags use one hexadecimal digit each for owner, current user, group and
        // others, with 7 for read, write and execute. 0x7777 thus opens the folder to everyone,
        // which is not the same number as the octal mode.
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        const QString foreignBus = shared.filePath(QStringLiteral("tandrel-%1").arg(::getuid()));
        const QString foreignSaid = shared.filePath(QStringLiteral("tandrel"));
        for (const QString &folder : {foreignBus, foreignSaid}) {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        }
        TemporaryHome::writeFile(foreignSaid + QStringLiteral("/said-no-bus"), {});
        // Ownership is changed last, after the folders and the marker file are in place, so making
        // them does not depend on rights in a folder that is already someone else's.
        for (const QString &path : {foreignBus, foreignSaid, foreignSaid + QStringLiteral("/said-no-bus")})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);

        QProcessEnvironment environment = shellEnvironment();
        // Both are needed: removing the runtime folder forces the script to choose another place,
        // and TMPDIR would lead it to the prepared folders if it chose the temporary one.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), shared.path());
        const Run run = runScript({"agy", "work"}, environment, QString::fromUtf8(secretFor("w@example.com")));
        QCOMPARE(run.exitCode, 0);
        // An empty error stream means that the proxy was found and that the script had nothing to
        // say about the folders it met.
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QCOMPARE(run.report.value("peer"), QStringLiteral("yes"));
        QCOMPARE(run.report.value("keyring"), QStringLiteral("token-file"));
        const QString ownFolder = m_home->at(".cache/tandrel/run/bus/work/");
        QVERIFY2(run.report.value("DBUS_SESSION_BUS_ADDRESS").startsWith("unix:path=" + ownFolder),
                 qPrintable(run.report.value("DBUS_SESSION_BUS_ADDRESS")));
        // The mask leaves out the digit for the current user, which repeats rights already seen
        // elsewhere. A folder of mode 0700 reads as 0x7700 and masks to 0x7000, the owner's three
        // flags. One of mode 0750 would leave 0x7050 and fail.
        QCOMPARE(QFile::permissions(m_home->at(".cache/tandrel/run")) & QFileDevice::Permissions(0x7077),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Without the proxy, the note is said once for this user, whatever the other user left.
        const QString agyOnly = QFileInfo(FakeAgyProcesses::fixturePath()).path();
        environment.insert(QStringLiteral("PATH"), agyOnly);
        QByteArray messages;
        for (int i = 0; i < 2; ++i) {
            const Run withoutProxy = runScript({"agy", "work"}, environment, QString::fromUtf8(secretFor("w@example.com")));
            QCOMPARE(withoutProxy.exitCode, 0);
            QCOMPARE(withoutProxy.report.value("peer"), QStringLiteral("no"));
            messages += withoutProxy.err;
        }
        // The other user's marker was there from the start, so a script that believed it would
        // give 0. One message in two runs means that the script keeps its own record elsewhere.
        QCOMPARE(messages.count("xdg-dbus-proxy is not installed"), 1);

        QCOMPARE(QDir(foreignBus).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(foreignSaid).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("said-no-bus")});
        // cleanup can't wait for this proxy: proxiesOf looks for sockets below the session's
        // runtime folder, and this one lies below the home's cache. It is waited for here so that
        // it does not run on into the next test.
        QTRY_VERIFY_WITH_TIMEOUT(processesWhere([&](const QStringList &arguments) {
                                     return arguments.first() == QLatin1String("/usr/bin/xdg-dbus-proxy")
                                            && arguments.join(QLatin1Char(' ')).contains(ownFolder);
                                 }).isEmpty(),
                                 20000);
    }

    // The command the app copies for the user, typed into each shell the user may have.
    void copiedCommandRunByRealShells_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("folder"); // empty: none
        for (const char *shell : {"/bin/bash", "/usr/bin/zsh", "/usr/bin/fish"}) {
            QTest::addRow("%s", shell) << shell << QString();
            // The space and the apostrophe put the command's quoting to the test. Shells differ in
            // how a quote is written inside single quotes, fish from bash and zsh, so one spelling
            // has to work in all three.
            QTest::addRow("%s in a folder", shell) << shell << QStringLiteral("it's here");
        }
    }

    void copiedCommandRunByRealShells()
    {
        QFETCH(QString, shell);
        QFETCH(QString, folder);
        // Ends just the row of this shell; the rows of the shells that are installed still run.
        if (!QFileInfo(shell).isExecutable())
            QSKIP(qPrintable(shell + " is not installed"));
        std::optional<QString> workingFolder;
        if (!folder.isEmpty()) {
            workingFolder = m_folder.filePath(folder);
            QVERIFY(QDir().mkpath(*workingFolder));
        }
        const QString command = Terminal::agyCommand(m_home->at(".tandrel/work"), workingFolder);
        // The command is built from the profile's home folder but has to name the profile, in
        // quotes, after the quoted path of the script.
        QVERIFY2(command.contains(QStringLiteral("' agy 'work'")), qPrintable(command));

        const QString report = newReport();
        QProcessEnvironment environment = shellEnvironment();
        environment.insert(QStringLiteral("AGY_FAKE_REPORT"), report);
        environment.insert(QStringLiteral("AGY_FAKE_EXIT"), QStringLiteral("1"));
        environment.insert(QStringLiteral("AGY_FAKE_SIGN_IN"), QString::fromUtf8(secretFor("shell@example.com")));
        // Keeps the shell's own settings in the test's folder: fish reads its configuration from
        // here and would otherwise use the tester's if the variable was set.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("shell-config")));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(shell, {"-c", command});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);

        const QMap<QString, QString> values = readReport(report);
        QCOMPARE(values.value("HOME"), m_home->at(".tandrel/work"));
        QCOMPARE(values.value("keyring"), QStringLiteral("token-file"));
        QCOMPARE(values.value("peer"), QStringLiteral("yes"));
        // With no folder asked for, the command promises nothing about where agy starts, so the
        // working folder is checked in the other rows alone.
        if (workingFolder)
            QCOMPARE(values.value("cwd"), *workingFolder);
        QCOMPARE(SignIn::read(m_home->at(".tandrel/work"), false).email, std::optional<QString>("shell@example.com"));
        QCOMPARE(mainItem(), m_mainSecret);
    }

    // The agy-<name> shortcuts the app writes, run by the shells they are written for.
    void shortcutsRunByRealShells_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("script"); // sources the shortcut, then runs it
        // A bash that runs a script does not expand aliases unless told to, and it expands them as
        // it reads a line, so the three steps need lines of their own. The options for zsh and
        // fish turn off their startup files, so the shortcut comes from the source line and
        // nowhere else.
        QTest::newRow("bash") << "/bin/bash" << QStringList{} << "shopt -s expand_aliases\nsource ~/.bashrc\nagy-work\n";
        QTest::newRow("zsh") << "/usr/bin/zsh" << QStringList{"-f"} << "source ~/.zshrc\nagy-work\n";
        QTest::newRow("fish") << "/usr/bin/fish" << QStringList{"--no-config"}
                              << "source ~/.config/fish/functions/agy-work.fish\nagy-work\n";
    }

    void shortcutsRunByRealShells()
    {
        QFETCH(QString, shell);
        QFETCH(QStringList, options);
        QFETCH(QString, script);
        if (!QFileInfo(shell).isExecutable())
            QSKIP(qPrintable(shell + " is not installed"));
        const QString work = m_home->at(".tandrel/work");
        // Each row writes all three shortcuts, then runs the one its script sources. From the
        // second row on they are added to a home that already has them, and they still have to
        // work.
        ShellShortcut::addBashAlias(QStringLiteral("work"), work);
        ShellShortcut::addZshAlias(QStringLiteral("work"), work);
        ShellShortcut::addFishFunction(QStringLiteral("work"), work);
        const QString scriptFile = m_folder.filePath(QStringLiteral("run-shortcut"));
        TemporaryHome::writeFile(scriptFile, script.toUtf8());

        const QString report = newReport();
        QProcessEnvironment environment = shellEnvironment();
        environment.insert(QStringLiteral("AGY_FAKE_REPORT"), report);
        environment.insert(QStringLiteral("AGY_FAKE_EXIT"), QStringLiteral("1"));
        environment.insert(QStringLiteral("AGY_FAKE_SIGN_IN"), QString::fromUtf8(secretFor("alias@example.com")));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(shell, options + QStringList{scriptFile});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

        const QMap<QString, QString> values = readReport(report);
        QCOMPARE(values.value("HOME"), work);
        QCOMPARE(values.value("keyring"), QStringLiteral("token-file"));
        QCOMPARE(values.value("peer"), QStringLiteral("yes"));
        QCOMPARE(SignIn::read(work, false).email, std::optional<QString>("alias@example.com"));
        QCOMPARE(mainItem(), m_mainSecret);
    }

    // Opened from the app, and then killed: its proxy goes with it.
    void theAppOfAProfileRunsBehindItsProxy()
    {
        // The fake is copied under the real program's file name, and a desktop entry in the home
        // points to the copy, so the launch has to find it the way an installed application is
        // found.
        const QString folder = m_folder.filePath(QStringLiteral("apps/Antigravity"));
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/antigravity");
        QVERIFY(QFile::copy(qEnvironmentVariable("TANDREL_FIXTURE_DIR") + "/fake-antigravity/fake-antigravity", program));
        TemporaryHome::writeFile(m_home->at(".local/share/applications/antigravity.desktop"),
                                 "[Desktop Entry]\nType=Application\nName=Antigravity\nExec=" + program.toUtf8() + "\n");
        // An empty folder in place of the system's keeps an Antigravity installed on this machine
        // from being found and started. With XDG_DATA_HOME unset, the user's entries are looked
        // for in the default place, .local/share in the home.
        const QString noSystemEntries = m_folder.filePath(QStringLiteral("system-share"));
        QVERIFY(QDir().mkpath(noSystemEntries));
        qunsetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_DIRS", noSystemEntries.toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_session->runtimeFolder().toUtf8());
        qputenv("FAKE_ANTIGRAVITY_SIGN_IN", secretFor("app@example.com"));
        qputenv("FAKE_ANTIGRAVITY_BUS_PEER", notifications.toUtf8());
        // The app starts its programs from the environment it was started with: this session's.
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());

        Profile client;
        client.id = QUuid::createUuid();
        client.name = QStringLiteral("client");
        client.home = m_home->at(".tandrel/client");
        client.origin = ProfileOrigin::tandrel;
        AntigravityDesktop::launch(client, AntigravityDesktop::Kind::app);

        const QString record = AntigravityDesktop::dataFolder(client, AntigravityDesktop::Kind::app)
                               + QStringLiteral("/fake-antigravity.record");
        QMap<QString, QString> values;
        // Ends the app even when a check below fails and leaves the function early. The record is
        // read again at that moment, so an app that became ready late is found too. The test for a
        // positive number matters: a missing entry converts to 0, and kill with 0 would signal the
        // test's own process group.
        const auto killTheApp = qScopeGuard([&] {
            if (const pid_t pid = pid_t(readRecord(record).value("ready").toLongLong()); pid > 0)
                ::kill(pid, SIGKILL);
        });
        // Each try reads the record afresh and keeps it in values, so the checks below work on the
        // reading in which "ready" first appeared. The value of "ready" is the app's process id,
        // used to kill it.
        QTRY_VERIFY_WITH_TIMEOUT((values = readRecord(record)).contains("ready"), 30000);
        QCOMPARE(values.value("keyring"), QStringLiteral("token-file"));
        QCOMPARE(values.value("peer"), QStringLiteral("yes"));
        QCOMPARE(values.value("HOME"), client.home);
        QVERIFY(values.value("DBUS_SESSION_BUS_ADDRESS").startsWith("unix:path=" + busFolder("client") + "/"));
        QCOMPARE(SignIn::read(client.home, false).email, std::optional<QString>("app@example.com"));
        QCOMPARE(mainItem(), m_mainSecret);
        QCOMPARE(proxiesOf("client").size(), 1);

        QCOMPARE(::kill(pid_t(values.value("ready").toLongLong()), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(proxiesOf("client").isEmpty() && keepersOf("client").isEmpty(), 20000);
    }

    void refusesWhatIsNoProfile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such profile") << QStringList{"agy", "nobody"} << "There is no profile called nobody";
        // "../work" must be refused as a name, not followed as a path out of the folder that holds
        // the profiles.
        QTest::newRow("a path") << QStringList{"agy", "../work"} << "There is no profile called ../work";
        QTest::newRow("no name") << QStringList{"agy"} << "Which profile?";
        QTest::newRow("run without a program") << QStringList{"run", "work"} << "Which profile and program?";
    }

    void refusesWhatIsNoProfile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = runScript(arguments, shellEnvironment());
        // Exactly 1 is expected, so a run that timed out, which gives -1, does not pass for a
        // refusal.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        // No report means that the fake agy was never started: the refusal came before any program
        // ran.
        QVERIFY(run.report.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProfileBus)
#include "test_profile_bus.moc"
