// The main profile's default keychain on Linux: a real Secret Service (gnome-keyring on a
// private D-Bus bus) read through the real secret-tool. Skipped where these are not installed.
#include "core/paths.h"
#include "status/sign_in.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString dbusDaemon = QStringLiteral("/usr/bin/dbus-daemon");
const QString keyringDaemon = QStringLiteral("/usr/bin/gnome-keyring-daemon");
const QString secretTool = QStringLiteral("/usr/bin/secret-tool");

// A session bus that starts nothing on demand, so only our keyring answers and no prompt appears.
const char *busConfiguration =
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:dir=@DIR@</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context='default'>\n"
    "    <allow send_destination='*' eavesdrop='true'/>\n"
    "    <allow eavesdrop='true'/>\n"
    "    <allow own='*'/>\n"
    "  </policy>\n"
    "</busconfig>\n";

}

class SecretServiceTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    QProcess bus;
    QProcess keyring;
    QProcessEnvironment environment;
    QByteArray savedBusAddress;

    // secret-tool with the given arguments and standard input; its exit code, -1 when it did not run.
    int runSecretTool(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.setStandardOutputFile(QProcess::nullDevice());
        tool.setStandardErrorFile(QProcess::nullDevice());
        tool.start(secretTool, arguments);
        if (!tool.waitForStarted(10000))
            return -1;
        tool.write(input);
        tool.closeWriteChannel();
        if (!tool.waitForFinished(20000))
            return -1;
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    int store(const QStringList &attributes, const QByteArray &secret)
    {
        return runSecretTool(QStringList{"store", "--label=Tandrel test"} + attributes, secret);
    }

private slots:
    void initTestCase()
    {
        for (const QString &program : {dbusDaemon, keyringDaemon, secretTool}) {
            if (!QFileInfo(program).isExecutable())
                QSKIP(qPrintable(program + " is not installed"));
        }
        QVERIFY(folder.isValid());
        const QString runtime = folder.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QFile configuration(folder.filePath(QStringLiteral("bus.conf")));
        QVERIFY(configuration.open(QIODevice::WriteOnly));
        configuration.write(QByteArray(busConfiguration).replace("@DIR@", runtime.toUtf8()));
        configuration.close();

        bus.setStandardErrorFile(QProcess::nullDevice());
        bus.start(dbusDaemon, {"--config-file=" + configuration.fileName(), "--nofork", "--print-address=1"});
        QByteArray address;
        while (!address.contains('\n') && bus.waitForReadyRead(10000))
            address += bus.readAllStandardOutput();
        address = address.trimmed();
        QVERIFY2(!address.isEmpty(), "the private bus did not start");

        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
        environment.insert(QStringLiteral("HOME"), folder.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

        // The login keyring is created and unlocked with the password given on standard input.
        keyring.setProcessEnvironment(environment);
        keyring.setStandardOutputFile(QProcess::nullDevice());
        keyring.setStandardErrorFile(QProcess::nullDevice());
        keyring.start(keyringDaemon, {"--unlock", "--foreground", "--components=secrets"});
        QVERIFY(keyring.waitForStarted(10000));
        keyring.write("test password");
        keyring.closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(store({"service", "tandrel-ready", "username", "x"}, "x"), 0, 30000);

        // What SignIn starts inherits this process's environment.
        savedBusAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        Paths::overrideRealHomeForTesting(folder.filePath(QStringLiteral("real-home")));
    }

    void cleanupTestCase()
    {
        if (savedBusAddress.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", savedBusAddress);
        for (QProcess *process : {&keyring, &bus}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(10000);
        }
    }

    void mainProfile_data()
    {
        QTest::addColumn<QStringList>("attributes"); // empty: nothing stored
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<bool>("cliTokenFile"); // the current token file holds cli@example.com
        QTest::addColumn<QString>("email");

        const QByteArray secret = R"({"token":"t","id_token_email":"keyring@example.com"})";
        const QStringList goKeyring{"service", "gemini", "username", "antigravity"};
        QTest::newRow("item of service and username") << goKeyring << secret << false << "keyring@example.com";
        QTest::newRow("item in the go-keyring-base64 form") << goKeyring << "go-keyring-base64:" + secret.toBase64()
                                                            << false << "keyring@example.com";
        QTest::newRow("item wins over both token files") << goKeyring << secret << true << "keyring@example.com";
        QTest::newRow("blank item: the token file") << goKeyring << QByteArray() << false << "token@example.com";
        QTest::newRow("item under account: the token file")
            << QStringList{"service", "gemini", "account", "antigravity"} << secret << false << "token@example.com";
        QTest::newRow("nothing stored: the token file") << QStringList{} << QByteArray() << false << "token@example.com";
        QTest::newRow("nothing stored: the current token file first") << QStringList{} << QByteArray() << true
                                                                       << "cli@example.com";
    }

    void mainProfile()
    {
        QFETCH(QStringList, attributes);
        QFETCH(QByteArray, secret);
        QFETCH(bool, cliTokenFile);
        QFETCH(QString, email);

        runSecretTool({"clear", "service", "gemini"}); // fails when there is nothing to clear
        QVERIFY(runSecretTool({"lookup", "service", "gemini"}) != 0);
        if (!attributes.isEmpty())
            QCOMPARE(store(attributes, secret), 0);
        const QString home = Paths::realHome();
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.gemini")));
        QFile token(SignIn::tokenFilePath(home));
        QVERIFY(token.open(QIODevice::WriteOnly));
        token.write(R"({"token":"t","id_token_email":"token@example.com"})");
        token.close();
        QFile cliToken(SignIn::cliTokenFilePath(home));
        cliToken.remove();
        if (cliTokenFile) {
            QVERIFY(QDir().mkpath(QFileInfo(cliToken).path()));
            QVERIFY(cliToken.open(QIODevice::WriteOnly));
            cliToken.write(R"({"token":"t","id_token_email":"cli@example.com"})");
            cliToken.close();
        }

        QCOMPARE(SignIn::read(home, true).email, std::optional<QString>(email));
    }

    void profilesNeverReadTheDefaultKeychain()
    {
        QCOMPARE(store({"service", "gemini", "username", "antigravity"}, R"({"token":"t"})"), 0);
        const QString home = ProfileHome::path(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(SignIn::read(home, false), AgyAuth{});
    }
};

QTEST_GUILESS_MAIN(SecretServiceTest)
#include "test_secret_service.moc"
