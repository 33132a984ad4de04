#include "temporary_home.h"

#include "core/profile_error.h"
#include "homes/profile_home.h"

#include <QLocale>
#include <QtTest>
#include <memory>

using Pairs = QList<QPair<QString, QString>>;

// Finding, linking and trashing profile homes on real files in a temporary home.
class TestProfileHome : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    QString root() const { return home->at(QStringLiteral(".tandrel")); }

    void markedFolder(const QString &name) const
    {
        home->write(QStringLiteral(".tandrel/") + name + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName), "");
    }

    static bool isLink(const QString &path) { return QFileInfo(path).isSymLink(); }
    static bool existsAtAll(const QString &path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

    QString trashed(const QString &name) const { return home->at(QStringLiteral(".local/share/Trash/files/") + name); }
    QString trashInfo(const QString &name) const
    {
        return QString::fromUtf8(home->read(QStringLiteral(".local/share/Trash/info/") + name + QStringLiteral(".trashinfo")));
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
    }
    void cleanup() { home.reset(); }

    void discoversMarkedFoldersInOrder()
    {
        for (const char *name : {"b", "A", "c", "eve", "Émile", "Fred"})
            markedFolder(QString::fromUtf8(name));
        home->makeFolder(QStringLiteral(".tandrel/z"));
        home->write(QStringLiteral(".tandrel/plain-file"), "x");
        home->write(QStringLiteral(".tandrel/.tandrel-profile-name"), "");

        const Pairs found = ProfileHome::discover();
        QStringList names;
        for (const auto &[name, path] : found) {
            names << name;
            QCOMPARE(path, root() + QLatin1Char('/') + name);
        }
        QCOMPARE(names, (QStringList{"A", "b", "c", "Émile", "eve", "Fred"}));
    }

    void discoversHiddenFolders()
    {
        markedFolder(QStringLiteral(".hidden"));
        QCOMPARE(ProfileHome::discover(), (Pairs{{".hidden", root() + "/.hidden"}}));
    }

    void discoversNothingWithoutARoot()
    {
        QVERIFY(ProfileHome::discover().isEmpty());
        home->write(QStringLiteral(".tandrel"), "a file, not a folder");
        QVERIFY(ProfileHome::discover().isEmpty());
    }

    void linksWhatTheUserHas()
    {
        const QString work = root() + QStringLiteral("/work");
        home->write(QStringLiteral(".gemini/config/GEMINI.md"), "rules");
        home->write(QStringLiteral(".gemini/config/hooks.json"), "{}");
        home->write(QStringLiteral(".gemini/config/skills/s.md"), "skill");
        home->write(QStringLiteral(".gemini/GEMINI.md"), "top");
        home->write(QStringLiteral(".gemini/config/mcp_config.json"), "{}");
        // The profile's own skills folder and a link the user pointed elsewhere both stay.
        home->write(QStringLiteral(".tandrel/work/.gemini/config/skills/own.md"), "own");
        QDir().mkpath(work + QStringLiteral("/.gemini/config"));
        QFile::link(QStringLiteral("/nowhere/mcp.json"), work + QStringLiteral("/.gemini/config/mcp_config.json"));

        ProfileHome::linkShared(work);

        QCOMPARE(QFileInfo(work + "/.gemini/config/GEMINI.md").symLinkTarget(), home->at(".gemini/config/GEMINI.md"));
        QCOMPARE(QFileInfo(work + "/.gemini/config/hooks.json").symLinkTarget(), home->at(".gemini/config/hooks.json"));
        QCOMPARE(QFileInfo(work + "/.gemini/GEMINI.md").symLinkTarget(), home->at(".gemini/GEMINI.md"));
        QVERIFY(!isLink(work + "/.gemini/config/skills"));
        QCOMPARE(TemporaryHome::readFile(work + "/.gemini/config/skills/own.md"), QByteArray("own"));
        QCOMPARE(QFileInfo(work + "/.gemini/config/mcp_config.json").symLinkTarget(), QStringLiteral("/nowhere/mcp.json"));
        QVERIFY(!existsAtAll(work + "/.gemini/config/plugins"));

        // The broken link counts; the real skills folder does not.
        QCOMPARE(ProfileHome::sharedItems(work), (QStringList{"GEMINI.md", "mcp_config.json", "hooks.json"}));
    }

    void sharedItemsAlsoSeeTopLevelLinks()
    {
        const QString work = root() + QStringLiteral("/work");
        QDir().mkpath(work + "/.gemini");
        QFile::link(home->at(".gemini/plugins"), work + "/.gemini/plugins");
        QFile::link(home->at(".gemini/GEMINI.md"), work + "/.gemini/GEMINI.md");
        QCOMPARE(ProfileHome::sharedItems(work), (QStringList{"GEMINI.md", "plugins"}));
        QVERIFY(ProfileHome::sharedItems(root() + "/missing").isEmpty());
    }

    void trashesAProfileHome()
    {
        // No ~/.local/share yet: the trash must still be the user's own.
        QVERIFY(!QFileInfo::exists(home->at(".local")));
        home->write(".gemini/config/skills/s.md", "user's skill");
        home->write(".gitconfig", "user's git");
        home->write(".tandrel/work/notes.txt", "profile notes");
        const QString work = root() + "/work";
        QFile::link(home->at(".gemini/config/skills"), work + "/.gemini-skills-shortcut");
        QDir().mkpath(work + "/.gemini/config");
        QFile::link(home->at(".gemini/config/skills"), work + "/.gemini/config/skills");
        QFile::link(home->at(".gitconfig"), work + "/.gitconfig");
        home->write(".config/git/config", "user's git config");
        QDir().mkpath(work + "/.config");
        QFile::link(home->at(".config/git"), work + "/.config/git");
        // A linked folder is not entered: the user's own links inside it stay.
        QFile::link(home->at(".gemini/config/skills/s.md"), home->at(".gemini/config/skills/alias.md"));
        QDir().mkpath(work + "/Library");
        QFile::link(home->at(".gemini/config"), work + "/Library/Preferences");

        ProfileHome::moveToTrash(work);

        QVERIFY(!existsAtAll(work));
        QVERIFY(QFileInfo(trashed("work")).isDir());
        QCOMPARE(TemporaryHome::readFile(trashed("work") + "/notes.txt"), QByteArray("profile notes"));
        for (const char *link : {".gitconfig", ".gemini-skills-shortcut", ".gemini/config/skills", "Library/Preferences",
                                 ".config/git"})
            QVERIFY2(!existsAtAll(trashed("work") + "/" + link), link);
        QVERIFY(trashInfo("work").startsWith(QStringLiteral("[Trash Info]\nPath=%1\nDeletionDate=").arg(work)));

        QCOMPARE(home->read(".gemini/config/skills/s.md"), QByteArray("user's skill"));
        QVERIFY(isLink(home->at(".gemini/config/skills/alias.md")));
        QCOMPARE(home->read(".gitconfig"), QByteArray("user's git"));
        QCOMPARE(home->read(".config/git/config"), QByteArray("user's git config"));
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + "/files/work"));
    }

    void trashKeepsEarlierItems()
    {
        for (int round = 1; round <= 3; ++round) {
            home->write(".tandrel/work/round", QByteArray::number(round));
            ProfileHome::moveToTrash(root() + "/work");
        }
        QCOMPARE(TemporaryHome::readFile(trashed("work") + "/round"), QByteArray("1"));
        QCOMPARE(TemporaryHome::readFile(trashed("work.2") + "/round"), QByteArray("2"));
        QCOMPARE(TemporaryHome::readFile(trashed("work.3") + "/round"), QByteArray("3"));
        QVERIFY(trashInfo("work.3").contains(QStringLiteral("Path=%1/work\n").arg(root())));
    }

    void trashEncodesTheOriginalPath()
    {
        home->write(".tandrel/wörk 1/x", "x");
        ProfileHome::moveToTrash(root() + "/wörk 1");
        QVERIFY(trashInfo("wörk 1").contains(QStringLiteral("Path=%1/w%C3%B6rk%201\n").arg(root())));
    }

    void trashLeavesEverythingElseAlone_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("real home") << "";
        QTest::newRow("real home with slash") << "/";
        QTest::newRow("elsewhere in the home") << "/Documents";
        QTest::newRow("climbing out of the root") << "/.tandrel/../Documents";
        QTest::newRow("climbing out twice") << "/.tandrel/work/../../Documents";
        QTest::newRow("the root itself") << "/.tandrel/";
        QTest::newRow("tilde climbing out") << "~/.tandrel/../Documents";
    }
    void trashLeavesEverythingElseAlone()
    {
        QFETCH(QString, target);
        home->write("Documents/letter.txt", "dear");
        QFile::link(home->at("Documents/letter.txt"), home->at("Documents/link"));
        QFile::link(home->at("Documents/letter.txt"), home->at("top-link"));
        markedFolder("work");
        QFile::link(home->at("Documents"), root() + "/docs-link");

        const QString path = target.startsWith(u'~') ? target : home->path() + target;
        ProfileHome::moveToTrash(path);

        QVERIFY(isLink(home->at("Documents/link")));
        QVERIFY(isLink(home->at("top-link")));
        QVERIFY(isLink(root() + "/docs-link"));
        QVERIFY(QFileInfo::exists(root() + "/work"));
        QVERIFY(!QFileInfo::exists(home->at(".local/share/Trash")));
    }

    void trashingALinkedHomeMovesOnlyTheLink()
    {
        home->write("Documents/letter.txt", "dear");
        QFile::link(home->at("Documents/letter.txt"), home->at("Documents/link"));
        markedFolder("work");
        QFile::link(home->at("Documents"), root() + "/linked");

        ProfileHome::moveToTrash(root() + "/linked");

        QVERIFY(isLink(trashed("linked")));
        QVERIFY(isLink(home->at("Documents/link")));
        QCOMPARE(home->read("Documents/letter.txt"), QByteArray("dear"));
    }

    void trashFailureIsReported()
    {
        try {
            ProfileHome::moveToTrash(root() + "/gone");
            QFAIL("a missing home cannot be trashed");
        } catch (const ProfileError &error) {
            QVERIFY2(error.message.startsWith(QStringLiteral("Couldn't move ~/.tandrel/gone to the Trash")),
                     qPrintable(error.message));
        }
    }
};

QTEST_GUILESS_MAIN(TestProfileHome)
#include "test_profile_home.moc"
