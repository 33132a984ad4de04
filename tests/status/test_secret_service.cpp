// The main profile's default keychain on Linux: a real Secret Service (gnome-keyring on a
// private D-Bus bus) read through the real secret-tool. Skipped where these are not installed.
#include "cli/status_command.h"
#include "core/paths.h"
#include "store/profile_store.h"
#include "private_session_bus.h"
#include "status/sign_in.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Runs sign-in reading against a keyring on a private bus that initTestCase() starts and puts into
// this process's environment. The data-driven test gives each possible source its own email
// address, so the address that comes back tells which source was used. The tests share the keyring
// and the real home, so each stores the item it needs, and the locking test has to run last
// because nothing unlocks the keyring again.
class SecretServiceTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    // Null until initTestCase() has found the needed programs, so store() may only be called from
    // the tests after it.
    std::unique_ptr<PrivateSessionBus> session;
    QByteArray savedBusAddress;

    int store(const QStringList &attributes, const QByteArray &secret) const { return session->store(attributes, secret); }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the test functions as well.
        if (const QStringList missing = PrivateSessionBus::missingPrograms(); !missing.isEmpty())
            QSKIP(qPrintable(missing.join(", ") + " not installed"));
        QVERIFY(folder.isValid());
        session = std::make_unique<PrivateSessionBus>();
        const QString failure = session->start(folder.path(), folder.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // What SignIn starts inherits this process's environment.
        savedBusAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // Has to come before the first QDBusConnection::sessionBus(), which connects once and
        // keeps that connection for the whole process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", session->address().toUtf8());
        Paths::overrideRealHomeForTesting(folder.filePath(QStringLiteral("real-home")));
    }

    void cleanupTestCase()
    {
        // qgetenv() gives a null array for an unset variable and an empty one for a variable set
        // to nothing, so both states are restored as they were.
        if (savedBusAddress.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", savedBusAddress);
        session.reset();
    }

    void mainProfile_data()
    {
        QTest::addColumn<QStringList>("attributes"); // empty: nothing stored
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<bool>("cliTokenFile"); // the current token file holds cli@example.com
        QTest::addColumn<QString>("email");

        const QByteArray secret = R"({"token":"t","id_token_email":"keyring@example.com"})";
        // Alternating attribute names and values: service=gemini, username=antigravity.
        const QStringList goKeyring{"service", "gemini", "username", "antigravity"};
        QTest::newRow("item of service and username") << goKeyring << secret << false << "keyring@example.com";
        // Expects the same address as the plain row, so the prefix has to be cut off and the rest
        // decoded before the JSON is read.
        QTest::newRow("item in the go-keyring-base64 form") << goKeyring << "go-keyring-base64:" + secret.toBase64()
                                                            << false << "keyring@example.com";
        QTest::newRow("item wins over both token files") << goKeyring << secret << true << "keyring@example.com";
        // An item with an empty secret counts as no sign-in and does not stop the search.
        QTest::newRow("blank item: the token file") << goKeyring << QByteArray() << false << "token@example.com";
        // The secret is a good one, but it is filed under account and not username, so it must not
        // be found.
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

        // Each row stores under service=gemini, so this one attribute clears what the row before
        // left, under username or account. The result is ignored; the failing lookup below proves
        // that the keyring is empty.
        session->secretTool({"clear", "service", "gemini"}); // fails when there is nothing to clear
        QVERIFY(session->secretTool({"lookup", "service", "gemini"}) != 0);
        if (!attributes.isEmpty())
            QCOMPARE(store(attributes, secret), 0);
        const QString home = Paths::realHome();
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.gemini")));
        // Written for each row, so there is always a file to fall back on and an item that wins
        // has really been preferred to it.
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
        // This home gets a folder but no token file, so the item stored above is the only sign-in
        // a wrong read could pick up.
        const QString home = ProfileHome::path(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(SignIn::read(home, false), AgyAuth{});
    }

    // Last: the login keyring stays locked for the rest of this session.
    void lockedKeyringIsLeftLockedAndMainNotReadYet()
    {
        // Stored while the keyring is still open, so there is a sign-in behind the lock.
        QCOMPARE(store({"service", "gemini", "username", "antigravity"}, R"({"token":"t","id_token_email":"k@example.com"})"), 0);
        QDBusMessage lock = QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                           "org.freedesktop.Secret.Service", "Lock");
        lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")});
        const QDBusMessage locked = QDBusConnection::sessionBus().call(lock);
        QVERIFY2(locked.type() == QDBusMessage::ReplyMessage, qPrintable(locked.errorMessage()));
        QVERIFY(SignIn::mainSignInLocked());

        ProfileStore store({}, ProfileStore::Mode::headless);
        // Set up before refreshAuth(), so the signal cannot come before the spy is listening.
        QSignalSpy scanned(&store, &ProfileStore::authScanApplied);
        store.refreshAuth();
        QVERIFY(scanned.wait(30000));
        const auto main = std::find_if(store.profiles().cbegin(), store.profiles().cend(), [](const Profile &p) { return p.isMain(); });
        QVERIFY(main != store.profiles().cend());
        // No entry at all is what tells "not read yet" from "signed out". The last mainProfile row
        // leaves both token files in the real home, so a fallback to them would show up here as an
        // entry.
        QVERIFY2(!store.auth().contains(main->id), "Main's sign-in should be not read yet while the keyring is locked");
        // And says why.
        QVERIFY(store.mainKeyringLocked());
        const QJsonObject row = QJsonDocument::fromJson(StatusCommand::json(store)).object().value("profiles").toArray().first().toObject();
        // A missing key would read as Undefined, which is not equal to Null, so the key has to be
        // present.
        QCOMPARE(row.value("signedIn"), QJsonValue(QJsonValue::Null));
        QCOMPARE(row.value("keyringLocked"), QJsonValue(true));

        // Nothing asked to unlock it: the collection is as the user left it.
        QDBusMessage property = QDBusMessage::createMethodCall("org.freedesktop.secrets",
                                                               "/org/freedesktop/secrets/collection/login",
                                                               "org.freedesktop.DBus.Properties", "Get");
        property << "org.freedesktop.Secret.Collection" << "Locked";
        const QDBusMessage answer = QDBusConnection::sessionBus().call(property);
        // Get answers with a variant, unwrapped here. An error reply would come out as false and
        // fail the comparison.
        QCOMPARE(answer.arguments().value(0).value<QDBusVariant>().variant().toBool(), true);
    }
};

QTEST_GUILESS_MAIN(SecretServiceTest)
#include "test_secret_service.moc"
