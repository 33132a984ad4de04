// `tandrel-app --status --json --watch` as a status bar runs it: the built app as a fresh
// account, real profiles made by the built `tandrel`, real fake agy processes.
#include "throwaway_account.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtTest>
#include <csignal>
#include <sys/inotify.h>
#include <unistd.h>
#include <memory>

namespace {

// Bound for one refresh cycle (2.5 s) plus a slow machine's start and scan.
constexpr int cycleBound = 15000;

QJsonObject profileNamed(const QJsonObject &status, const QString &name)
{
    for (const QJsonValue &p : status.value(QStringLiteral("profiles")).toArray())
        if (p[QStringLiteral("name")].toString() == name)
            return p.toObject();
    return {};
}

// The process whose parent is pid (runuser's one child), or 0.
qint64 childOf(qint64 pid)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            return entry.toLongLong();
    }
    return 0;
}

struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState &) const = default;
};

FileState stateOf(const QString &path)
{
    QFile file(path);
    FileState state;
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    state.modified = QFileInfo(path).lastModified();
    return state;
}

}

class TestStatusWatch : public QObject
{
    Q_OBJECT

    ProgramsForAccounts m_bin;
    std::unique_ptr<ThrowawayAccount> m_user;

    QString bin(const QString &name) const { return m_bin.path(name); }
    QString pathVariable() const { return m_bin.pathVariable(); }

    std::unique_ptr<QProcess> startWatch(const QStringList &options = {QStringLiteral("--json")}) const
    {
        return std::unique_ptr<QProcess>(
            m_user->start(QStringLiteral("/usr/bin/env"),
                          QStringList{pathVariable(), bin(QStringLiteral("tandrel-app")), QStringLiteral("--status"),
                                      QStringLiteral("--watch")}
                              + options));
    }

    // The next line the stream prints, parsed; an empty object when none came within the bound.
    static QJsonObject nextLine(QProcess &watch, int bound = cycleBound)
    {
        QDeadlineTimer deadline(bound);
        while (!watch.canReadLine() && !deadline.hasExpired())
            watch.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        if (!watch.canReadLine())
            return {};
        const QByteArray line = watch.readLine();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !line.endsWith('\n') || line.count('\n') != 1)
            qWarning() << "not one compact JSON line:" << line;
        return document.object();
    }

    // Lines until one satisfies the test; that line, or an empty object when the bound passed.
    static QJsonObject lineWhere(QProcess &watch, const std::function<bool(const QJsonObject &)> &test)
    {
        QDeadlineTimer deadline(cycleBound);
        while (!deadline.hasExpired()) {
            const QJsonObject status = nextLine(watch, int(std::max<qint64>(deadline.remainingTime(), 1)));
            if (!status.isEmpty() && test(status))
                return status;
        }
        return {};
    }

    // Ends the stream with sig sent to the app itself (runuser would turn it into a kill).
    static int endWith(QProcess &watch, int sig)
    {
        const qint64 app = childOf(watch.processId());
        if (app <= 0)
            return -2;
        ::kill(pid_t(app), sig);
        if (!watch.waitForFinished(cycleBound))
            return -3;
        return watch.exitStatus() == QProcess::NormalExit ? watch.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        if (!ThrowawayAccount::available())
            QSKIP("needs root to make throwaway accounts");
        QVERIFY(m_bin.isValid());
        QVERIFY(m_bin.addBuilt("tandrel-app"));
        QVERIFY(m_bin.addBuilt("tandrel"));
        QVERIFY(m_bin.addFixture("agy/agy", "agy"));
        m_user = std::make_unique<ThrowawayAccount>();
        QVERIFY(m_user->isValid());
        // The first one-shot run writes the profiles file, as a first start of the app does.
        QCOMPARE(m_user->run(bin("tandrel-app"), {"--status"}).exitCode, 0);
    }

    void cleanupTestCase() { m_user.reset(); }

    // Each change lands within a cycle: a profile made by `tandrel create`, a folder found
    // in the profiles root, a started agy. Nothing is written meanwhile.
    void linesFollowChangesAndWriteNothing()
    {
        const QString profilesFile = m_user->home() + "/.local/share/Tandrel/profiles.json";
        const QString preferences = m_user->home() + "/.config/Tandrel/Tandrel.conf";
        QVERIFY(QFileInfo::exists(profilesFile));

        const auto watch = startWatch();
        const QJsonObject first = nextLine(*watch);
        QCOMPARE(first.value("profiles").toArray().size(), 1);
        QVERIFY(!profileNamed(first, "Main").isEmpty());

        QCOMPARE(m_user->run(bin("tandrel"), {"create", "work", "--no-alias"}).exitCode, 0);
        const QJsonObject created = lineWhere(*watch, [](const QJsonObject &s) { return !profileNamed(s, "work").isEmpty(); });
        QVERIFY2(!created.isEmpty(), "no line named the new profile");

        // Recoloured in the file, replaced whole as every writer does: read again, though an
        // unchanged file is not.
        const auto recolour = [this](const char *from, const char *to) {
            return m_user->run("/bin/sh", {"-c", QStringLiteral("sed -i 's/\"color\" : \"%1\"/\"color\" : \"%2\"/' "
                                                                "~/.local/share/Tandrel/profiles.json").arg(from, to)}).exitCode;
        };
        QCOMPARE(profileNamed(created, "Main").value("color").toString(), QStringLiteral("sky"));
        QCOMPARE(recolour("sky", "leaf"), 0);
        QVERIFY2(!lineWhere(*watch, [](const QJsonObject &s) { return profileNamed(s, "Main").value("color") == "leaf"; }).isEmpty(),
                 "no line with the new colour");
        QCOMPARE(recolour("leaf", "sky"), 0);
        QVERIFY(!lineWhere(*watch, [](const QJsonObject &s) { return profileNamed(s, "Main").value("color") == "sky"; }).isEmpty());
        const FileState written = stateOf(profilesFile);

        // A folder the file does not hold yet: the app would add it and write the file.
        QCOMPARE(m_user->run("/bin/sh", {"-c", "mkdir -p ~/.tandrel/found1 && : > ~/.tandrel/found1/.tandrel-profile-name"})
                     .exitCode,
                 0);
        const QJsonObject found = lineWhere(*watch, [](const QJsonObject &s) { return !profileNamed(s, "found1").isEmpty(); });
        QVERIFY2(!found.isEmpty(), "no line named the found folder");

        std::unique_ptr<QProcess> agy(
            m_user->start("/usr/bin/env", {pathVariable(), bin("tandrel"), "agy", "work"}));
        const QJsonObject running =
            lineWhere(*watch, [](const QJsonObject &s) { return profileNamed(s, "work").value("sessions").toInt() == 1; });
        QVERIFY2(!running.isEmpty(), "no line counted the started agy");
        // The same line says where it runs.
        const QJsonArray detail = profileNamed(running, "work").value("sessionsDetail").toArray();
        QCOMPARE(detail.size(), 1);
        QVERIFY(detail.first().toObject().value("pid").toInteger() > 0);
        QVERIFY(detail.first().toObject().value("folder").toString().startsWith(QLatin1Char('/')));
        // The found folder keeps the id it was given: a new one each cycle would be a change each cycle.
        QCOMPARE(profileNamed(running, "found1").value("id"), profileNamed(found, "found1").value("id"));
        QCOMPARE(profileNamed(running, "work").value("id"), profileNamed(created, "work").value("id"));

        QCOMPARE(endWith(*watch, SIGTERM), 0);
        QVERIFY(stateOf(profilesFile) == written);
        QVERIFY(!QFileInfo::exists(preferences));
        agy->terminate();
        agy->waitForFinished(cycleBound);
    }

    void signalsEndItCleanly_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("SIGTERM, JSON") << int(SIGTERM) << QStringList{"--json"};
        QTest::newRow("SIGINT, JSON") << int(SIGINT) << QStringList{"--json"};
        QTest::newRow("SIGTERM, table") << int(SIGTERM) << QStringList{};
    }
    void signalsEndItCleanly()
    {
        QFETCH(int, sig);
        QFETCH(QStringList, options);
        const auto watch = startWatch(options);
        QVERIFY(watch->waitForReadyRead(cycleBound));
        QCOMPARE(endWith(*watch, sig), 0);
        const QByteArray out = watch->readAllStandardOutput();
        if (options.isEmpty())
            QVERIFY2(out.contains("NAME") && out.contains("Main"), out.constData());
    }

    // A bar that closes its end (here `head` after one line) ends the stream at once, even
    // when nothing changes and so nothing more would be written.
    void readerGoneEndsIt()
    {
        const auto result = m_user->run(
            "/bin/bash",
            {"-c", "set -o pipefail; '" + bin("tandrel-app") + "' --status --json --watch | head -n 1"}, cycleBound);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out.count('\n'), 1);
        QVERIFY(QJsonDocument::fromJson(result.out).isObject());
    }

    // Nothing changes for several cycles: the stream prints its first line and then nothing.
    // A cycle lists the profiles root twice (for homes removed and homes found; the unchanged
    // profiles file is not read again), so the root's opens (inotify) count the cycles that passed.
    void quietCyclesPrintNothing()
    {
        const QString profilesRoot = m_user->home() + "/.tandrel";
        const int inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        QVERIFY(inotify >= 0);
        const auto closeInotify = qScopeGuard([inotify] { ::close(inotify); });
        QVERIFY(::inotify_add_watch(inotify, QFile::encodeName(profilesRoot).constData(), IN_OPEN) >= 0);
        const auto watch = startWatch();
        QVERIFY(!nextLine(*watch).isEmpty());
        int opens = 0;
        const auto countOpens = [&] {
            alignas(inotify_event) char buffer[4096];
            ssize_t size;
            while ((size = ::read(inotify, buffer, sizeof buffer)) > 0)
                for (ssize_t at = 0; at < size; at += ssize_t(sizeof(inotify_event) + reinterpret_cast<inotify_event *>(buffer + at)->len))
                    ++opens;
            return opens;
        };
        const int opensAtFirstLine = countOpens();
        // Four more cycles (2.5 s each) after the one that printed.
        QTRY_VERIFY_WITH_TIMEOUT(countOpens() >= opensAtFirstLine + 2 * 4, 4 * cycleBound);
        QCOMPARE(watch->readAllStandardOutput(), QByteArray());
        QCOMPARE(endWith(*watch, SIGTERM), 0);
    }

    // An output that fails for another reason than a reader gone (a full disk) is an error:
    // the stream ends at once with a non-zero status and says why in one line.
    void failedWriteIsAnError_data()
    {
        QTest::addColumn<QString>("options");
        QTest::newRow("--watch, JSON") << "--status --json --watch";
        QTest::newRow("--watch, table") << "--status --watch";
        QTest::newRow("once, JSON") << "--status --json";
        QTest::newRow("once, table") << "--status";
    }
    void failedWriteIsAnError()
    {
        QFETCH(QString, options);
        const auto result = m_user->run("/bin/sh", {"-c", "exec '" + bin("tandrel-app") + "' " + options + " >/dev/full"}, cycleBound);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY2(result.err.contains("could not write the status: No space left on device"), result.err.constData());
    }

    // For a person: the table again on change, below a blank line.
    void tableAgainOnChange()
    {
        const auto watch = startWatch({});
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += watch->readAllStandardOutput()).contains("Profiles file:"), cycleBound);
        QCOMPARE(m_user->run(bin("tandrel"), {"create", "second", "--no-alias"}).exitCode, 0);
        // The new profile's row and then its sign-in can each print a table, both within one read.
        QTRY_VERIFY_WITH_TIMEOUT((out += watch->readAllStandardOutput()).count("Profiles file:") >= 2, cycleBound);
        QVERIFY(out.contains("\n\n  NAME"));
        QVERIFY(out.mid(out.lastIndexOf("  NAME")).contains("second"));
        QCOMPARE(endWith(*watch, SIGTERM), 0);
    }
};

QTEST_GUILESS_MAIN(TestStatusWatch)
#include "test_status_watch.moc"
