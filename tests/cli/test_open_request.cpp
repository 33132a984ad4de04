#include "cli/command_line.h"
#include "cli/open_request.h"
#include "core/paths.h"
#include "core/shown_path.h"
#include "platform/startup_environment.h"
#include "store/profile_store.h"
#include "tests/launch/shell_home.h"

#include <sys/stat.h>

#include <QTemporaryDir>
#include <QtTest>

// Requests handed to a running instance, carried out on a real store in a temporary home: a
// fake terminal window stands in for agy's, and no Antigravity IDE is installed.
class TestOpenRequest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString root = QFileInfo(m_root.path()).canonicalFilePath();
        const QString home = root + QStringLiteral("/home");
        const QString bin = root + QStringLiteral("/bin");
        for (const QString &folder : {home, bin})
            QVERIFY(QDir().mkpath(folder));
        Paths::overrideRealHomeForTesting(home);
        QVERIFY(QFile::copy(qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/fake-terminal/fake-terminal"),
                            bin + QStringLiteral("/x-terminal-emulator")));
        qputenv("HOME", home.toUtf8());
        qputenv("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        // The window's login shell finds agy, which says where it started and ends.
        QVERIFY(makeShellHome(home, qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/agy")));
        qputenv("SHELL", "/bin/bash");
        qputenv("AGY_FAKE_EXIT", "1");
        const QString runtime = root + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
    }

    // "agy here" on a folder with any name: the folder is read from the start's own words byte
    // for byte, survives the hand-over to a running app, and agy starts in exactly it; messages
    // show it with "\xNN" for what is not UTF-8.
    void agyHereStartsInExactlyThatFolder_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Latin-1") << QByteArray("caf\xe9") << QStringLiteral("caf\\xe9");
        QTest::newRow("no character at all") << QByteArray("\xff\xfe") << QStringLiteral("\\xff\\xfe");
        QTest::newRow("UTF-8 cut short") << QByteArray("\xc3 x") << QStringLiteral("\\xc3 x");
        QTest::newRow("a quote") << QByteArray("it's") << QStringLiteral("it's");
        QTest::newRow("commands") << QByteArray("$(touch ran)`touch ran`;touch ran") << QStringLiteral("$(touch ran)`touch ran`;touch ran");
        QTest::newRow("a newline") << QByteArray("two\nlines") << QStringLiteral("two\\nlines");
        QTest::newRow("a backslash before xE9") << QByteArray("back\\xE9") << QStringLiteral("back\\\\xE9");
        QTest::newRow("all at once") << QByteArray("\xe9'$(touch ran)\n\\") << QStringLiteral("\\xe9'$(touch ran)\\n\\\\");
    }
    void agyHereStartsInExactlyThatFolder()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        const QByteArray places = QFile::encodeName(QFileInfo(m_root.path()).canonicalFilePath()) + "/places";
        QVERIFY(QDir().mkpath(QFile::decodeName(places)));
        const QByteArray folder = places + '/' + name;
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        const QString report = QFile::decodeName(places) + QStringLiteral("/report");
        QFile::remove(report);
        qputenv("AGY_FAKE_REPORT", report.toUtf8());
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());

        // As main() reads them: Qt's decoding of the words, then their bytes.
        const auto options = [](const QByteArrayList &words) {
            QStringList lossy;
            for (const QByteArray &word : words)
                lossy.append(QFile::decodeName(word));
            return withExactFolders(readCommandLine(lossy).options, words);
        };
        const auto gone = OpenRequests::parse(options({"tandrel-app", "--open-folder", folder + "-gone", "--agy"}));
        QCOMPARE(std::get<QString>(gone), QStringLiteral("There is no folder at %1/%2-gone.").arg(QFile::decodeName(places), shown));

        const auto parsed = OpenRequests::parse(options({"tandrel-app", "--open-folder=" + folder, "--agy"}));
        QVERIFY(std::holds_alternative<OpenRequest>(parsed));
        const OpenRequest request = std::get<OpenRequest>(parsed);
        QCOMPARE(request.folder, std::optional(QFile::decodeName(places) + QLatin1Char('/') + shown));
        // Handed to a running app as text, read back there the same.
        StartOptions handed = options({"tandrel-app", "--open-folder", folder, "--agy"});
        handed.openFolder = request.folder;
        const auto received = OpenRequests::parse(readCommandLine(handOverArguments(handed)).options);
        QVERIFY(std::holds_alternative<OpenRequest>(received));
        QCOMPARE(std::get<OpenRequest>(received).folder, request.folder);

        ProfileStore store({}, ProfileStore::Mode::headless);
        store.setTerminal(QStringLiteral("terminal"));
        std::optional<std::optional<QString>> reply;
        OpenRequests::perform(store, std::get<OpenRequest>(received), [&reply](const std::optional<QString> &failure) { reply = failure; });
        QTRY_VERIFY_WITH_TIMEOUT(reply.has_value(), 30000);
        QCOMPARE(*reply, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(report), 20000);
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray said = file.readAll();
        // cwd= is the last line, and may hold newlines of its own.
        const qsizetype cwd = said.indexOf("\ncwd=");
        QVERIFY(cwd >= 0);
        QCOMPARE(said.mid(cwd + 5).chopped(1), folder);
        for (const QString &where : {QFile::decodeName(places), Paths::realHome()})
            QVERIFY(!QFileInfo::exists(where + QStringLiteral("/ran")));
    }

    // Two requests for one profile under way at once, one of which fails: each reply says
    // what became of its own request, whichever finishes first.
    void overlappingRequestsEachGetTheirOwnReply()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        store.setTerminal(QStringLiteral("terminal"));
        const QString main = store.profiles().value(0).name;
        QVERIFY(!main.isEmpty());

        QList<std::optional<QString>> agyReplies;
        QList<std::optional<QString>> ideReplies;
        OpenRequests::perform(store, OpenRequest{main, OpenRequest::Target::agy, std::nullopt},
                              [&](const std::optional<QString> &failure) { agyReplies.append(failure); });
        OpenRequests::perform(store, OpenRequest{main, OpenRequest::Target::ide, std::nullopt},
                              [&](const std::optional<QString> &failure) { ideReplies.append(failure); });
        QTRY_VERIFY_WITH_TIMEOUT(agyReplies.size() == 1 && ideReplies.size() == 1, 30000);

        QCOMPARE(ideReplies.first(), std::optional<QString>(QStringLiteral("The Antigravity IDE isn't installed.")));
        QCOMPARE(agyReplies.first(), std::nullopt);
        // The store's own error names the failure too, yet it was not the agy request's reply.
        QCOMPARE(store.error(), QStringLiteral("The Antigravity IDE isn't installed."));
    }

    // A name the store does not know is answered at once, without opening anything.
    void unknownNameIsAnsweredAtOnce()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        QSignalSpy finished(&store, &ProfileStore::openFinished);
        std::optional<QString> reply;
        bool answered = false;
        OpenRequests::perform(store, OpenRequest{QStringLiteral("nosuch"), OpenRequest::Target::app, std::nullopt},
                              [&](const std::optional<QString> &failure) {
                                  answered = true;
                                  reply = failure;
                              });
        QVERIFY(answered);
        QVERIFY(reply && reply->startsWith(QStringLiteral("There is no profile called nosuch.")));
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOpenRequest)
#include "test_open_request.moc"
