// What a screen reader meets in the built app, as a new user with one: a fresh account with its
// own session bus and accessibility bus (at-spi2-core, switched on as Orca does it), an X server,
// two profiles signed in to one account, an agy running, and the tree read over AT-SPI by a real
// client (pyatspi).
#include "../app/throwaway_account.h"
#include "xvfb_display.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <memory>

namespace {

QByteArray secretFor(const QString &email)
{
    return R"({"token":{"access_token":"t"},"id_token_email":")" + email.toUtf8() + R"("})";
}

// One object of the tree as the client prints it.
struct Node {
    int depth = 0;
    QString role;
    QString name;
    QString description;
    QStringList states;
};

QList<Node> parseTree(const QByteArray &out, int *windows)
{
    QList<Node> nodes;
    const QList<QByteArray> lines = out.split('\n');
    *windows = -1;
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QStringLiteral("windows "))) {
            *windows = line.mid(8).toInt();
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        Node node;
        while (node.depth < line.size() && line.at(node.depth) == QLatin1Char('\t'))
            ++node.depth;
        const QStringList fields = line.mid(node.depth).split(QLatin1Char('\t'));
        node.role = fields.value(0);
        node.name = fields.value(1);
        node.description = fields.value(2);
        node.states = fields.value(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
        nodes.append(node);
    }
    return nodes;
}

}

class TestScreenReader : public QObject
{
    Q_OBJECT

    ProgramsForAccounts m_bin;
    std::unique_ptr<XvfbDisplay> m_display;
    std::unique_ptr<ThrowawayAccount> m_user;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_accessibilityBus;
    std::unique_ptr<QProcess> m_agy;
    std::unique_ptr<QProcess> m_app;
    QString m_address;
    QString m_runtime;
    QList<Node> m_tree;
    int m_windows = -1;

    QString bin(const QString &name) const { return m_bin.path(name); }

    QStringList session() const
    {
        return {"DBUS_SESSION_BUS_ADDRESS=" + m_address, "XDG_RUNTIME_DIR=" + m_runtime, m_bin.pathVariable()};
    }

    ThrowawayAccount::Result inSession(const QStringList &command, int timeoutMs = 60000) const
    {
        return m_user->run(QStringLiteral("/usr/bin/env"), session() + command, timeoutMs);
    }

    // Reads the tree (after pressing `press`, when given); false while the app is not on the bus.
    bool read(const QString &press = {})
    {
        QStringList command{"/usr/bin/python3", bin("accessible_tree.py"), "Tandrel"};
        if (!press.isEmpty())
            command << "press" << press;
        const ThrowawayAccount::Result result = inSession(command, 20000);
        if (result.exitCode != 0)
            return false;
        m_tree = parseTree(result.out, &m_windows);
        return true;
    }

    bool has(const QString &role, const QString &name) const
    {
        return std::any_of(m_tree.cbegin(), m_tree.cend(),
                           [&](const Node &node) { return node.role == role && node.name == name; });
    }

    QString shown() const
    {
        QStringList lines;
        for (const Node &node : m_tree)
            lines.append(QString(node.depth * 2, QLatin1Char(' ')) + QStringLiteral("[%1] '%2'").arg(node.role, node.name)
                         + (node.description.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(node.description))
                         + (node.states.isEmpty() ? QString() : QLatin1Char(' ') + node.states.join(QLatin1Char(','))));
        return lines.join(QLatin1Char('\n'));
    }

private slots:
    void initTestCase()
    {
        if (!ThrowawayAccount::available())
            QSKIP("needs root to make throwaway accounts");
        for (const char *program : {"/usr/bin/dbus-daemon", "/usr/bin/dbus-send", "/usr/libexec/at-spi-bus-launcher",
                                    "/usr/bin/python3", "/usr/bin/Xvfb"})
            if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
                QSKIP(qPrintable(QString::fromLatin1(program) + " is not installed"));
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {"-c", "import pyatspi"}) != 0)
            QSKIP("python3-pyatspi is not installed");
        QVERIFY(m_bin.isValid());
        QVERIFY(m_bin.addBuilt("tandrel-app"));
        QVERIFY(m_bin.addBuilt("tandrel"));
        QVERIFY(m_bin.addFixture("agy/agy", "agy"));
        QVERIFY(QFile::copy(qEnvironmentVariable("TANDREL_SOURCE_DIR") + "/tests/screenreader/accessible_tree.py",
                            bin("accessible_tree.py")));
        m_display = std::make_unique<XvfbDisplay>();
        QVERIFY2(!m_display->display().isEmpty(), "Xvfb did not start");

        m_user = std::make_unique<ThrowawayAccount>();
        QVERIFY(m_user->isValid());
        m_runtime = m_user->home() + QStringLiteral("/run");
        QCOMPARE(m_user->run("/bin/mkdir", {"-m", "700", m_runtime}).exitCode, 0);
        const QString configuration = m_user->home() + QStringLiteral("/bus.conf");
        QFile file(configuration);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<busconfig>\n  <type>session</type>\n  <listen>unix:dir=" + m_runtime.toUtf8()
                   + "</listen>\n  <auth>EXTERNAL</auth>\n  <policy context='default'>\n"
                     "    <allow send_destination='*' eavesdrop='true'/>\n    <allow eavesdrop='true'/>\n"
                     "    <allow own='*'/>\n  </policy>\n</busconfig>\n");
        file.close();
        m_bus.reset(m_user->start("/usr/bin/dbus-daemon", {"--config-file=" + configuration, "--nofork", "--print-address=1"}));
        QByteArray address;
        while (!address.contains('\n') && m_bus->waitForReadyRead(10000))
            address += m_bus->readAllStandardOutput();
        m_address = QString::fromUtf8(address.trimmed());
        QVERIFY2(!m_address.isEmpty(), "the account's bus did not start");

        // The accessibility bus, switched on as a screen reader switches it on when it starts. The
        // switch is a desktop setting; with no settings service on this bus it is kept in memory.
        m_accessibilityBus.reset(m_user->start("/usr/bin/env", session() + QStringList{"GSETTINGS_BACKEND=memory",
                                                                                        "/usr/libexec/at-spi-bus-launcher",
                                                                                        "--launch-immediately"}));
        const auto screenReaderOn = [this] {
            const QStringList call{"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus"};
            const QStringList property{"string:org.a11y.Status", "string:ScreenReaderEnabled"};
            inSession(call + QStringList{"org.freedesktop.DBus.Properties.Set"} + property + QStringList{"variant:boolean:true"});
            return inSession(call + QStringList{"org.freedesktop.DBus.Properties.Get"} + property).out.contains("boolean true");
        };
        QTRY_VERIFY_WITH_TIMEOUT(screenReaderOn(), 20000);

        // Main and work signed in to one account, the way agy signs in where no keyring runs.
        const QString sameAccount = "AGY_FAKE_SIGN_IN=" + secretFor("al@example.com");
        QCOMPARE(inSession({sameAccount, "AGY_FAKE_EXIT=1", bin("agy")}).exitCode, 0);
        QCOMPARE(inSession({bin("tandrel"), "create", "work", "--no-alias"}).exitCode, 0);
        QCOMPARE(inSession({sameAccount, "AGY_FAKE_EXIT=1", bin("tandrel"), "run", "work", bin("agy")}).exitCode, 0);
        // An agy of Main's running in a folder of the user's.
        const QString folder = m_user->home() + QStringLiteral("/src/shop");
        QCOMPARE(m_user->run("/bin/mkdir", {"-p", folder}).exitCode, 0);
        m_agy.reset(m_user->start("/usr/bin/env", QStringList{"-C", folder} + session() + QStringList{bin("agy")}));
        QVERIFY(m_agy->waitForReadyRead(10000));

        // A plain start, as from the launcher: no demo, no background.
        m_app.reset(m_user->start("/usr/bin/env", session() + QStringList{"DISPLAY=" + QString::fromLatin1(m_display->display()),
                                                                          "QT_QPA_PLATFORM=xcb", bin("tandrel-app")}));
        QVERIFY(m_app->waitForStarted(10000));
        // Once the first scans are in: Main's agy card says its agy runs.
        QTRY_VERIFY2_WITH_TIMEOUT(read() && has("label", "Running"), qPrintable(shown()), 60000);
    }

    void cleanupTestCase()
    {
        // The accessibility bus starts programs of its own: all of them end before the account
        // goes, or removing it fails while one still runs.
        if (m_user) {
            QProcess::execute(QStringLiteral("/usr/bin/pkill"), {QStringLiteral("-KILL"), QStringLiteral("-u"), m_user->name()});
            const QString name = m_user->name();
            if (!QTest::qWaitFor([&name] { return QProcess::execute(QStringLiteral("/usr/bin/pgrep"), {QStringLiteral("-u"), name}) == 1; },
                                 10000))
                qWarning("processes of the account still run");
        }
        m_user.reset();
        for (QProcess *process : {m_app.get(), m_agy.get(), m_accessibilityBus.get(), m_bus.get()})
            if (process)
                process->waitForFinished(10000);
    }

    // A screen reader finds the main window and a name on everything it can act on.
    void windowsAndNames()
    {
        QVERIFY(read());
        QVERIFY2(m_windows >= 1, qPrintable(shown()));
        QVERIFY2(has("frame", "Tandrel"), qPrintable(shown()));
        QStringList unnamed;
        for (const Node &node : std::as_const(m_tree))
            if (QStringList{"push button", "check box", "radio button", "list item", "text", "heading", "label"}.contains(node.role)
                && node.name.trimmed().isEmpty())
                unnamed.append(node.role);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ") + "\n" + shown()));
    }

    // What a sighted user reads on the main window is read aloud too.
    void whatIsShownIsRead_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("a row with its e-mail and agy") << "list item" << "Main, al@example.com, Signed in, 1 agy session running";
        QTest::newRow("another row") << "list item" << "work, al@example.com, Signed in";
        QTest::newRow("the detail's name") << "heading" << "Main";
        QTest::newRow("the account line") << "label" << "al@example.com";
        QTest::newRow("the same-account note") << "label" << "work is signed in as this account too.";
        QTest::newRow("the app card's heading") << "heading" << "Antigravity app";
        QTest::newRow("the app card's status") << "label" << "Not installed";
        QTest::newRow("the agy card's heading") << "heading" << "agy CLI";
        QTest::newRow("the agy card's status") << "label" << "Running";
        QTest::newRow("the folder agy runs in") << "label" << "~/src/shop";
    }
    void whatIsShownIsRead()
    {
        QFETCH(QString, role);
        QFETCH(QString, name);
        QVERIFY(read());
        QVERIFY2(has(role, name), qPrintable(shown()));
    }

    // The sheet's "Create profile" is greyed out until a name is typed. Qt Quick reports no
    // disabled state over AT-SPI, so the button's name says why it cannot be pressed yet.
    void createProfileSaysWhyItCannotBePressed()
    {
        QVERIFY(read("New profile"));
        QTRY_VERIFY2_WITH_TIMEOUT(read() && has("text", "Profile name"), qPrintable(shown()), 20000);
        QVERIFY2(has("push button", "Create profile, unavailable: type a name first"), qPrintable(shown()));
    }
};

QTEST_GUILESS_MAIN(TestScreenReader)
#include "test_screen_reader.moc"
