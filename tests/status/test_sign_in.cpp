// Reading and signing out stored sign-ins on real keychain files and token files in a
// temporary home, and the sign-in the fake agy writes.
#include "core/paths.h"
#include "fake_agy.h"
#include "status/sign_in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Builds a secret that reads as signed in because it has a "token" member, with the plan fixed to
// "Pro". The compact form has no line breaks, so rows that test white space add their own.
QByteArray signedInSecret(const QString &email)
{
    return QJsonDocument(QJsonObject{{"token", QJsonObject{{"access_token", "secret"}}},
                                     {"id_token_email", email},
                                     {"tier_display_name", "Pro"}})
        .toJson(QJsonDocument::Compact);
}

QJsonObject item(const QString &service, const QString &account, const QString &password)
{
    return {{"service", service}, {"account", account}, {"password", password}};
}

// The entry that SignIn itself looks up, built from its own constants. securityCommands finds the
// same entry by the literal names "gemini" and "antigravity", so changing either constant fails
// there.
QJsonObject gemini(const QString &password)
{
    return item(SignIn::keychainService, SignIn::keychainAccount, password);
}

// Creates missing parent folders first and gives false for a failed open, a short write or a
// failed permission change. The result of mkpath is not checked, since a folder that could not be
// made shows up as a failed open. Permissions are set explicitly after the write, so the umask of
// the test run has no say in them.
bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.setPermissions(permissions);
}

// Gives empty bytes for a missing file as well as for an empty one. That lets the data tables
// compare an empty column, meaning no file, with the same call they use for real contents.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray keychain(const QJsonArray &items)
{
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

// Masks off the file type and keeps the permission, set-id and sticky bits, so an ordinary private
// file gives exactly 0600. A failed stat gives 0, which cannot pass for that mode.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

}

class SignInTest : public QObject {
    Q_OBJECT
    QTemporaryDir realHome;
    // Counts up and is not reset, so a data row cannot meet files that an earlier row left behind.
    int homes = 0;

    // The first call gives the home of "profile-1", the second that of "profile-2". The home has
    // to lie below the profiles root, because signOut() leaves homes elsewhere untouched.
    QString newProfileHome()
    {
        const QString home = ProfileHome::path(QStringLiteral("profile-%1").arg(++homes));
        QDir().mkpath(home);
        return home;
    }

private slots:
    // Qt Test runs this once before any test or data function. The override has to be in place by
    // then: the sign-out table already asks for the profiles root while it builds its rows, and
    // without it the paths would point into the home of whoever runs the tests.
    void initTestCase()
    {
        QVERIFY(realHome.isValid());
        Paths::overrideRealHomeForTesting(realHome.path());
    }

    // The rows fix the order of the sources: keychain item, current token file, older token file.
    // A source that is missing or blank passes the question on to the next one. A current token
    // file with any other content ends the search, even when it holds no sign-in.
    void readsProfile_data()
    {
        QTest::addColumn<QByteArray>("keychainFile"); // empty: no file
        QTest::addColumn<QByteArray>("cliTokenFile"); // the current token file; empty: no file
        QTest::addColumn<QByteArray>("tokenFile");    // the older token file; empty: no file
        QTest::addColumn<QString>("email");           // empty: not signed in

        const QByteArray none;
        const QByteArray token = signedInSecret("token@example.com");
        const QByteArray cli = signedInSecret("cli@example.com");
        // The foreign item comes first and shares the account "antigravity", so a lookup by
        // account alone, or one that takes the first item, would return "x" here. The row with the
        // account "someone" covers the other half: the service alone is not enough either.
        const QByteArray fromKeychain = keychain({item("other", "antigravity", "x"), gemini(signedInSecret("keychain@example.com"))});
        QTest::newRow("keychain item") << fromKeychain << none << none << "keychain@example.com";
        QTest::newRow("keychain item wins over the token files") << fromKeychain << cli << token << "keychain@example.com";
        QTest::newRow("keychain item in the go-keyring form")
            << keychain({gemini("go-keyring-base64:" + signedInSecret("b64@example.com").toBase64())}) << none << token
            << "b64@example.com";
        QTest::newRow("keychain as the setup script makes it, token file") << QByteArray(R"({"items":[]})") << none
                                                                           << token << "token@example.com";
        // A blank password is what signOut() leaves in the keychain. It has to count as no item at
        // all, or a sign-in stored later in a token file would stay hidden behind it.
        QTest::newRow("blank keychain item, token file") << keychain({gemini("")}) << none << token << "token@example.com";
        QTest::newRow("only other items, token file")
            << keychain({item("gemini", "someone", signedInSecret("no@example.com"))}) << none << token
            << "token@example.com";
        // Bytes that are not JSON count as a keychain without the item, not as an error that ends
        // the reading.
        QTest::newRow("damaged keychain, token file") << QByteArray("\x01not json") << none << token << "token@example.com";
        QTest::newRow("no keychain file, token file") << none << none << token << "token@example.com";
        // The line break and space stand before the prefix, so the text has to be trimmed before
        // the prefix is looked for.
        QTest::newRow("token file in white space and go-keyring form")
            << none << none << "\n go-keyring-encoded:" + token.toBase64() + "\n" << "token@example.com";
        QTest::newRow("current token file") << none << cli << none << "cli@example.com";
        QTest::newRow("current token file wins over the older one") << QByteArray(R"({"items":[]})") << cli << token
                                                                      << "cli@example.com";
        QTest::newRow("current token file in the go-keyring form")
            << none << "go-keyring-base64:" + cli.toBase64() << token << "cli@example.com";
        // White space alone counts as blank, so the older file is asked. Compare the last row:
        // "{}" is not blank, and there the older file is ignored.
        QTest::newRow("blanked current token file, older one") << none << QByteArray(" \n") << token << "token@example.com";
        QTest::newRow("nothing stored") << none << none << none << "";
        QTest::newRow("blank keychain item, no token file") << keychain({gemini("")}) << none << none << "";
        QTest::newRow("garbage token file") << none << none << QByteArray("\xff\xfe garbage") << "";
        // The current file is what the running agy keeps; a stale older file never speaks for it.
        QTest::newRow("signed-out current token file, older one") << none << QByteArray(R"({})") << token << "";
    }

    void readsProfile()
    {
        QFETCH(QByteArray, keychainFile);
        QFETCH(QByteArray, cliTokenFile);
        QFETCH(QByteArray, tokenFile);
        QFETCH(QString, email);

        const QString home = newProfileHome();
        // An empty column must leave the file out altogether, because creating an empty one would
        // test a blank source instead of a missing one.
        if (!keychainFile.isEmpty())
            QVERIFY(writeFile(SignIn::keychainPath(home), keychainFile));
        if (!cliTokenFile.isEmpty())
            QVERIFY(writeFile(SignIn::cliTokenFilePath(home), cliTokenFile));
        if (!tokenFile.isEmpty())
            QVERIFY(writeFile(SignIn::tokenFilePath(home), tokenFile));

        // The second argument says whether this is the main profile. With false the keychain is
        // the file inside the home; with true it is the default keychain of the machine, as the
        // next test shows.
        const AgyAuth auth = SignIn::read(home, false);
        QCOMPARE(auth.loggedIn, !email.isEmpty());
        // No e-mail is nullopt, not an empty string. SignIn::parse keeps the two apart, so the
        // comparison has to as well.
        QCOMPARE(auth.email, email.isEmpty() ? std::nullopt : std::optional<QString>(email));
        // Reading never changes what is stored.
        QCOMPARE(readFile(SignIn::keychainPath(home)), keychainFile);
        QCOMPARE(readFile(SignIn::cliTokenFilePath(home)), cliTokenFile);
        QCOMPARE(readFile(SignIn::tokenFilePath(home)), tokenFile);
    }

    void mainProfileReadsTheDefaultKeychain()
    {
        // A keychain file in the real home is not the main profile's keychain and is never read.
        QVERIFY(writeFile(SignIn::keychainPath(realHome.path()), keychain({gemini(signedInSecret("file@example.com"))})));
        // Both files hold different addresses, so the e-mail that comes back tells which source
        // was used.
        QVERIFY(writeFile(SignIn::tokenFilePath(realHome.path()), signedInSecret("main@example.com")));

        // Whatever this machine's Secret Service holds comes first; without one, the token file.
        const QString defaultKeychain = SignIn::security(
            {"find-generic-password", "-s", SignIn::keychainService, "-a", SignIn::keychainAccount, "-w"}, std::nullopt);
        // The query above passes no home, which asks the default keychain. Its result is not known
        // in advance, so it decides which of the two expectations below applies.
        const AgyAuth auth = SignIn::read(realHome.path(), true);
        if (defaultKeychain.isEmpty()) {
            QCOMPARE(auth.email, std::optional<QString>("main@example.com"));
        } else {
            QCOMPARE(auth, SignIn::parse(defaultKeychain));
        }
        // Checked apart from the branches, because it has to hold whether or not the machine has a
        // stored sign-in.
        QVERIFY(auth.email != std::optional<QString>("file@example.com"));
        QVERIFY(QFile::remove(SignIn::keychainPath(realHome.path())));
        QVERIFY(QFile::remove(SignIn::tokenFilePath(realHome.path())));
    }

    // Whatever sits in a token file's (or the keychain's) place, the read answers promptly, takes
    // no more memory than a token needs, and goes on to the next place.
    void hostileFilesAreSkipped_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("kind");
        for (const char *where : {"keychain", "current token file"}) {
            for (const char *kind : {"fifo", "link to /dev/zero", "folder", "oversized"})
                QTest::addRow("%s: %s", kind, where) << QString::fromLatin1(where) << QString::fromLatin1(kind);
        }
    }

    void hostileFilesAreSkipped()
    {
        QFETCH(QString, where);
        QFETCH(QString, kind);
        const QString home = newProfileHome();
        const QString path = where == QLatin1String("keychain") ? SignIn::keychainPath(home) : SignIn::cliTokenFilePath(home);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("link to /dev/zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else // a sign-in that parses, drowned in 8 MB of white space
            QVERIFY(writeFile(path, signedInSecret("huge@example.com") + QByteArray(8 << 20, ' ')));
        QVERIFY(writeFile(SignIn::tokenFilePath(home), signedInSecret("token@example.com")));

        QFuture<AgyAuth> read = QtConcurrent::run([home] { return SignIn::read(home, false); });
        const auto letGo = qScopeGuard([&] {
            // A reader stuck in open() on the FIFO is let go (a writer comes and goes), as
            // often as it opens it again.
            for (int round = 0; round < 100 && !read.isFinished(); ++round) {
                const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                (void)QTest::qWaitFor([&] { return read.isFinished(); }, 50);
            }
            read.waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(read.isFinished(), 10000);
        QCOMPARE(read.result().email, std::optional<QString>("token@example.com"));
    }

    // Signing out empties the password and keeps the item. The rows cover an item to update, an
    // item to add, a keychain that must not be created and one that cannot be parsed.
    void signOutBlanksTheStoredSignIn_data()
    {
        QTest::addColumn<QByteArray>("keychainFile");  // empty: no file
        QTest::addColumn<QByteArray>("expectedAfter"); // keychain bytes afterwards (compared as JSON); empty: no file

        // Has the same account as the item being blanked, so an update that matched by account
        // alone would wipe "keep me". The extra "version" member in the first row checks that the
        // rest of the document is carried over too.
        const QJsonObject other = item("other", "antigravity", "keep me");
        QTest::newRow("item updated, others kept")
            << QJsonDocument(QJsonObject{{"items", QJsonArray{other, gemini(signedInSecret("a@b.c"))}}, {"version", 2}})
                   .toJson()
            << QJsonDocument(QJsonObject{{"items", QJsonArray{other, gemini("")}}, {"version", 2}}).toJson();
        QTest::newRow("item created in the empty keychain") << QByteArray(R"({"items":[]})")
                                                            << keychain({gemini("")});
        QTest::newRow("no keychain file") << QByteArray() << QByteArray();
        // A document cut off in the middle cannot be changed without losing what is left of it, so
        // its bytes must stay as they are. The token files are still removed.
        QTest::newRow("damaged keychain left alone") << QByteArray("{\"items\":") << QByteArray("{\"items\":");
    }

    void signOutBlanksTheStoredSignIn()
    {
        QFETCH(QByteArray, keychainFile);
        QFETCH(QByteArray, expectedAfter);

        const QString home = newProfileHome();
        const QString keychainPath = SignIn::keychainPath(home);
        // The file starts readable by group and others (0644), so finding 0600 afterwards shows
        // that signing out narrowed the mode and did not merely keep it.
        if (!keychainFile.isEmpty())
            QVERIFY(writeFile(keychainPath, keychainFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // Both token files are written for all rows. They make the profile signed in even where
        // the keychain holds nothing usable, so the check before signOut() holds and the change
        // after it means something.
        QVERIFY(writeFile(SignIn::tokenFilePath(home), signedInSecret("token@example.com")));
        QVERIFY(writeFile(SignIn::cliTokenFilePath(home), signedInSecret("cli@example.com")));
        QVERIFY(SignIn::read(home, false).loggedIn);

        SignIn::signOut(home);

        QVERIFY(!QFileInfo::exists(SignIn::tokenFilePath(home)));
        QVERIFY(!QFileInfo::exists(SignIn::cliTokenFilePath(home)));
        // Comparing with a default AgyAuth also catches an e-mail or plan left behind, which
        // loggedIn alone would miss.
        QCOMPARE(SignIn::read(home, false), AgyAuth{});
        // Three outcomes: no keychain file may appear, a damaged one is compared byte by byte, and
        // a good one is compared as JSON because rewriting may change its layout. Two damaged
        // documents would compare equal as JSON, hence the byte comparison for them.
        if (expectedAfter.isEmpty()) {
            QVERIFY(!QFileInfo::exists(keychainPath));
        } else if (QJsonDocument::fromJson(expectedAfter).isNull()) {
            QCOMPARE(readFile(keychainPath), expectedAfter);
        } else {
            QCOMPARE(QJsonDocument::fromJson(readFile(keychainPath)), QJsonDocument::fromJson(expectedAfter));
            QCOMPARE(modeOf(keychainPath), mode_t(0600));
            // The keychain stands alone in its folder, so the rewrite left no visible temporary or
            // backup file beside it.
            QCOMPARE(QDir(QFileInfo(keychainPath).path()).entryList(QDir::Files), QStringList{"login.keychain-db"});
        }
    }

    // Homes that signOut() must refuse. The last two begin with the text of the profiles root, so
    // a plain prefix comparison would accept them: one climbs out through "..", the other is a
    // sibling folder whose name merely starts the same. The root with a trailing slash is not a
    // profile either.
    void signOutLeavesHomesOutsideTheProfilesRoot_data()
    {
        QTest::addColumn<QString>("home");
        QTest::newRow("main profile") << realHome.path();
        QTest::newRow("beside the profiles root") << realHome.filePath(QStringLiteral("elsewhere"));
        QTest::newRow("the profiles root itself") << ProfileHome::profilesRoot() + QLatin1Char('/');
        QTest::newRow("leaving the root through ..") << ProfileHome::profilesRoot() + QStringLiteral("/../escape");
        QTest::newRow("a root with a similar name") << ProfileHome::profilesRoot() + QStringLiteral("-x/work");
    }

    void signOutLeavesHomesOutsideTheProfilesRoot()
    {
        QFETCH(QString, home);
        const QByteArray stored = keychain({gemini(signedInSecret("a@b.c"))});
        QVERIFY(writeFile(SignIn::keychainPath(home), stored));
        QVERIFY(writeFile(SignIn::tokenFilePath(home), signedInSecret("t@b.c")));
        QVERIFY(writeFile(SignIn::cliTokenFilePath(home), signedInSecret("c@b.c")));

        SignIn::signOut(home);

        QCOMPARE(readFile(SignIn::keychainPath(home)), stored);
        QVERIFY(QFileInfo::exists(SignIn::tokenFilePath(home)));
        QCOMPARE(readFile(SignIn::cliTokenFilePath(home)), signedInSecret("c@b.c"));
        // These homes lie in the shared temporary home, not in a numbered one, so the files are
        // removed before the next row.
        QVERIFY(QFile::remove(SignIn::keychainPath(home)));
        QVERIFY(QFile::remove(SignIn::tokenFilePath(home)));
        QVERIFY(QFile::remove(SignIn::cliTokenFilePath(home)));
    }

    // The stored password is " stored secret\n", with white space at both ends. That tells trimmed
    // output from an untouched item: a read prints "stored secret" while the file keeps the
    // original. Commands outside the supported forms print nothing and change nothing.
    void securityCommands_data()
    {
        QTest::addColumn<QStringList>("arguments"); // "@" stands for the keychain file
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("passwordAfter");

        QTest::newRow("read, trimmed") << QStringList{"find-generic-password", "-s", "gemini", "-a", "antigravity", "-w", "@"}
                                       << "stored secret" << " stored secret\n";
        QTest::newRow("read another item") << QStringList{"find-generic-password", "-s", "svc", "-a", "acc", "-w", "@"}
                                           << "other" << " stored secret\n";
        QTest::newRow("read of a missing item") << QStringList{"find-generic-password", "-s", "x", "-a", "y", "-w", "@"}
                                                << "" << " stored secret\n";
        QTest::newRow("read without -w") << QStringList{"find-generic-password", "-s", "gemini", "-a", "antigravity", "@"}
                                         << "" << " stored secret\n";
        QTest::newRow("unlock") << QStringList{"unlock-keychain", "-p", "", "@"} << "" << " stored secret\n";
        QTest::newRow("set") << QStringList{"add-generic-password", "-U", "-s", "gemini", "-a", "antigravity", "-w", "new", "@"}
                             << "" << "new";
        // The item exists already, and without -U it is not overwritten.
        QTest::newRow("set without -U") << QStringList{"add-generic-password", "-s", "gemini", "-a", "antigravity", "-w", "new", "@"}
                                        << "" << " stored secret\n";
        // The list ends at -w, so there is no value to store. The command must be dropped and must
        // not blank the password.
        QTest::newRow("set with a missing value") << QStringList{"add-generic-password", "-U", "-s", "gemini", "-a", "antigravity", "-w"}
                                                  << "" << " stored secret\n";
        QTest::newRow("two keychains") << QStringList{"find-generic-password", "-s", "gemini", "-a", "antigravity", "-w", "@", "@"}
                                       << "" << " stored secret\n";
        QTest::newRow("unknown option") << QStringList{"find-generic-password", "-s", "gemini", "-a", "antigravity", "-g", "-w", "@"}
                                        << "" << " stored secret\n";
        QTest::newRow("delete is not offered") << QStringList{"delete-generic-password", "-s", "gemini", "-a", "antigravity", "@"}
                                               << "" << " stored secret\n";
        QTest::newRow("nothing") << QStringList{} << "" << " stored secret\n";
    }

    void securityCommands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(QString, passwordAfter);

        const QString home = newProfileHome();
        const QString path = SignIn::keychainPath(home);
        QVERIFY(writeFile(path, keychain({gemini(" stored secret\n"), item("svc", "acc", "other")})));
        // The anchors replace an argument that is exactly "@", so a longer argument containing
        // that character would stay as it is.
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@$")), path);

        QCOMPARE(SignIn::security(arguments, home), output);
        const QJsonArray items = QJsonDocument::fromJson(readFile(path)).object().value("items").toArray();
        // Still two items: a set updates the existing entry and does not append a second one. The
        // neighbour is compared whole below.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toObject().value("password").toString(), passwordAfter);
        QCOMPARE(items.at(1).toObject(), item("svc", "acc", "other"));
    }

    // Ties the reader to the writer: the fake agy stores a secret in its own way, and SignIn has
    // to find it and be able to sign it out again.
    void readsWhatTheFakeAgyStored()
    {
        const QString home = newProfileHome();
        QVERIFY(writeFile(SignIn::keychainPath(home), R"({"items":[]})"));
        QCOMPARE(SignIn::read(home, false), AgyAuth{});

        FakeAgyProcesses agy;
        // HOME points at the profile home, which is how the fake agy ends up writing there. The
        // read follows at once, so the secret has to be stored by the time start() returns.
        QVERIFY(agy.start(FakeAgyProcesses::fixturePath(), {"--write-token", QString::fromUtf8(signedInSecret("agy@example.com"))},
                          FakeAgyProcesses::environmentWith({"HOME=" + home})));
        QCOMPARE(SignIn::read(home, false), (AgyAuth{true, QStringLiteral("agy@example.com"), QStringLiteral("Pro")}));

        SignIn::signOut(home);
        QCOMPARE(SignIn::read(home, false), AgyAuth{});
    }
};

QTEST_GUILESS_MAIN(SignInTest)
#include "test_sign_in.moc"
