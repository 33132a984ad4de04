// Sign-ins stay apart on a desktop with a keyring, as a new user meets it: a fresh account
// with its own session bus and the real gnome-keyring holding Main's sign-in, two profiles
// signed in to other accounts through the fake agy, and the built app reporting all three.
#include "throwaway_account.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

namespace {

// Builds the sign-in JSON with a dummy token; the e-mail is the only part that differs between
// accounts. The tests use it bare for the fake agy and, encoded in base64, for Main's keyring
// item.
QByteArray secretFor(const QString &email)
{
    return R"({"token":{"access_token":"t"},"id_token_email":")" + email.toUtf8() + R"("})";
}

}

class TestSignInsApart : public QObject
{
    Q_OBJECT

    ProgramsForAccounts m_bin;
    std::unique_ptr<ThrowawayAccount> m_user;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_keyring;
    // The bus address and runtime folder that inSession hands to each program. Both are set in
    // initTestCase, and nothing can run in the session before that.
    QString m_address;
    QString m_runtime;

    QString bin(const QString &name) const { return m_bin.path(name); }

    // Runs program as the account, in its desktop session.
    ThrowawayAccount::Result inSession(const QString &program, const QStringList &arguments,
                                       const QStringList &variables = {}) const
    {
        // env takes leading NAME=value words as variables and the first other word as the program,
        // so the extra variables have to come before it.
        return m_user->run(QStringLiteral("/usr/bin/env"),
                           QStringList{"DBUS_SESSION_BUS_ADDRESS=" + m_address, "XDG_RUNTIME_DIR=" + m_runtime,
                                       m_bin.pathVariable()}
                               + variables + QStringList{program} + arguments);
    }

    // Reads the keyring item under the same service and username that the test stores it with, so
    // the two can be compared byte for byte.
    QByteArray mainItem() const
    {
        return inSession("/usr/bin/secret-tool", {"lookup", "service", "gemini", "username", "antigravity"}).out;
    }

private slots:
    void initTestCase()
    {
        if (!ThrowawayAccount::available())
            QSKIP("needs root to make throwaway accounts");
        // These come from the system and may be absent, so a missing one skips the class instead
        // of failing it.
        for (const char *program : {"/usr/bin/dbus-daemon", "/usr/bin/gnome-keyring-daemon", "/usr/bin/secret-tool",
                                    "/usr/bin/dbus-send", "/usr/bin/xdg-dbus-proxy"})
            if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
                QSKIP(qPrintable(QString::fromLatin1(program) + " is not installed"));
        QVERIFY(m_bin.isValid());
        QVERIFY(m_bin.addBuilt("tandrel-app"));
        QVERIFY(m_bin.addBuilt("tandrel"));
        QVERIFY(m_bin.addFixture("agy/agy", "agy"));

        m_user = std::make_unique<ThrowawayAccount>();
        QVERIFY(m_user->isValid());
        m_runtime = m_user->home() + QStringLiteral("/run");
        // Made by the account itself, so it owns the folder, and with mode 700, since a runtime
        // folder must be closed to other users.
        QCOMPARE(m_user->run("/bin/mkdir", {"-m", "700", m_runtime}).exitCode, 0);
        const QString configuration = m_user->home() + QStringLiteral("/bus.conf");
        QFile file(configuration);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bus listens in the runtime folder under a socket name that the daemon picks, so its
        // address has to be read from the daemon's output below.
        file.write("<busconfig>\n  <type>session</type>\n  <listen>unix:dir=" + m_runtime.toUtf8()
                   + "</listen>\n  <auth>EXTERNAL</auth>\n  <policy context='default'>\n"
                     "    <allow send_destination='*' eavesdrop='true'/>\n    <allow eavesdrop='true'/>\n"
                     "    <allow own='*'/>\n  </policy>\n</busconfig>\n");
        file.close();

        // With --nofork the daemon stays the process that m_bus started, and --print-address=1
        // writes the address to its stdout.
        m_bus.reset(m_user->start("/usr/bin/dbus-daemon", {"--config-file=" + configuration, "--nofork", "--print-address=1"}));
        QByteArray address;
        // The address can arrive in pieces, so reading goes on until the line break. The loop also
        // ends when 10 seconds pass without output, or when the daemon exits.
        while (!address.contains('\n') && m_bus->waitForReadyRead(10000))
            address += m_bus->readAllStandardOutput();
        m_address = QString::fromUtf8(address.trimmed());
        QVERIFY2(!m_address.isEmpty(), "the account's bus did not start");

        m_keyring.reset(m_user->start("/usr/bin/env", {"DBUS_SESSION_BUS_ADDRESS=" + m_address, "XDG_RUNTIME_DIR=" + m_runtime,
                                                       "/usr/bin/gnome-keyring-daemon", "--unlock", "--foreground",
                                                       "--components=secrets"}));
        QVERIFY(m_keyring->waitForStarted(10000));
        // With --unlock the daemon reads the keyring password from stdin up to its end, so the
        // channel must be closed before it can go on.
        m_keyring->write("test password");
        m_keyring->closeWriteChannel();
        // A started process does not yet mean a usable keyring, so a dummy item is stored again
        // and again until that works, for up to 30 seconds. Its attributes differ from those of
        // Main's item, so mainItem never finds it.
        QTRY_COMPARE_WITH_TIMEOUT(inSession("/bin/sh", {"-c", "printf x | secret-tool store --label=ready service tandrel-ready username x"})
                                      .exitCode,
                                  0, 30000);
    }

    void cleanupTestCase()
    {
        m_user.reset(); // ends every process of the account
        m_bus.reset();
        m_keyring.reset();
    }

    // Signs two profiles in to accounts of their own while Main's sign-in sits in the keyring,
    // then checks that the app tells all three apart and that Main's item is as before.
    void threeProfilesThreeAccounts()
    {
        // Main signed in before: the one item agy keeps in the login keyring.
        const QByteArray mainSecret = "go-keyring-base64:" + secretFor("main@example.com").toBase64();
        // The secret is handed over as $0 instead of being pasted into the command, so the shell
        // does not interpret it, and printf %s adds no line break that would spoil the final
        // comparison.
        QCOMPARE(inSession("/bin/sh", {"-c", "printf %s \"$0\" | secret-tool store --label=gemini service gemini username antigravity",
                                       QString::fromUtf8(mainSecret)})
                     .exitCode,
                 0);
        for (const char *name : {"work", "client"})
            QCOMPARE(inSession(bin("tandrel"), {"create", name, "--no-alias"}).exitCode, 0);

        // The two profiles take different ways in: work through the script's agy command, client
        // through run with the program's path. Both must keep the sign-in within the profile.
        const ThrowawayAccount::Result work =
            inSession(bin("tandrel"), {"agy", "work"}, {"AGY_FAKE_EXIT=1", "AGY_FAKE_SIGN_IN=" + secretFor("work@example.com")});
        QVERIFY2(work.exitCode == 0, work.err.constData());
        const ThrowawayAccount::Result client = inSession(
            bin("tandrel"), {"run", "client", bin("agy")}, {"AGY_FAKE_EXIT=1", "AGY_FAKE_SIGN_IN=" + secretFor("client@example.com")});
        QVERIFY2(client.exitCode == 0, client.err.constData());

        const ThrowawayAccount::Result status = inSession(bin("tandrel-app"), {"--status", "--json"});
        QCOMPARE(status.exitCode, 0);
        QMap<QString, QString> emails;
        for (const QJsonValue &profile : QJsonDocument::fromJson(status.out).object().value("profiles").toArray())
            emails.insert(profile["name"].toString(), profile["email"].toString());
        // Comparing whole maps also catches a profile too many or too few, and an e-mail under the
        // wrong name.
        const QMap<QString, QString> expected{
            {"Main", "main@example.com"}, {"work", "work@example.com"}, {"client", "client@example.com"}};
        QCOMPARE(emails, expected);
        // The stored bytes must be unchanged: a sign-in from work or client that reached the
        // shared item would have replaced them.
        QCOMPARE(mainItem(), mainSecret);
    }
};

QTEST_GUILESS_MAIN(TestSignInsApart)
#include "test_sign_ins_apart.moc"
