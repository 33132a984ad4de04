/*
 * Calls the ProfileHome functions directly on real files and then looks at the file system to see
 * what they did. The tests cover finding profile homes, linking the user's shared set-up into
 * them, and moving them to the Trash, where links must vanish from the trashed copy while their
 * targets stay whole. linkedProfile builds a home full of such links, failureOf turns a thrown
 * ProfileError into text, and trashed and trashInfo locate the results. Tests for moves between
 * devices mount a small file system and are skipped where that isn't permitted. Every test or data
 * row gets its own temporary home.
 */
#include "temporary_home.h"

#include "core/profile_error.h"
#include "homes/profile_home.h"

#include <QLocale>
#include <QStringDecoder>
#include <QtTest>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using Pairs = QList<QPair<QString, QString>>;

// A small file system of its own (tmpfs), for moves that cross devices. Mounting needs root;
// without it the tests that need one are skipped.
class SecondFileSystem
{
public:
    // A refused mount isn't an error here: the object then just reports isMounted() as false and
    // the caller decides to skip.
    SecondFileSystem()
    {
        m_mounted = m_dir.isValid()
                    && ::mount("tandrel-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=8m,mode=0755") == 0;
    }
    // The destructor's body runs before m_dir is destroyed, so the file system is detached before
    // QTemporaryDir deletes the folder under it. MNT_DETACH works even if something still has a
    // file open there.
    ~SecondFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    // Each object owns one mount; a copy would detach it a second time.
    SecondFileSystem(const SecondFileSystem &) = delete;
    SecondFileSystem &operator=(const SecondFileSystem &) = delete;
    bool isMounted() const { return m_mounted; }
    // Links in the temporary folder's path are resolved, so it can be compared with paths that the
    // Trash code has resolved too.
    QString path() const { return QFileInfo(m_dir.path()).canonicalFilePath(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Finding, linking and trashing profile homes on real files in a temporary home.
class TestProfileHome : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    QString root() const { return home->at(QStringLiteral(".tandrel")); }

    // The marker is an empty file, so its being there is what counts and not its content.
    void markedFolder(const QString &name) const
    {
        home->write(QStringLiteral(".tandrel/") + name + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName), "");
    }

    static bool isLink(const QString &path) { return QFileInfo(path).isSymLink(); }
    // exists() follows a link and is false when the target is gone, so a broken link has to be
    // asked for separately. Without the second half a leftover broken link would pass as removed.
    static bool existsAtAll(const QString &path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

    // lstat looks at the path itself and not at what a link leads to. The mask drops the file type
    // and keeps the permission and sticky bits: 040700 for a private folder becomes 0700. The
    // result is -1 if there is nothing at the path.
    static int mode(const QString &path)
    {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    }

    // An empty string means the move went through. Other kinds of exception aren't caught and fail
    // the test.
    static QString failureOf(const QString &home)
    {
        try {
            ProfileHome::moveToTrash(home);
        } catch (const ProfileError &error) {
            return error.message;
        }
        return {};
    }

    // A profile home as the setup script leaves it: links into the user's set-up in every folder
    // that the Trash clears.
    QStringList linkedProfile(const QString &folder) const
    {
        // The targets are real files in the user's home, so a test can see whether removing a link
        // has damaged what it leads to.
        home->write(".gitconfig", "user's git");
        home->write(".gemini/config/skills/s.md", "user's skill");
        TemporaryHome::writeFile(folder + "/" + QLatin1String(ProfileHome::markerFileName), "");
        TemporaryHome::writeFile(folder + "/notes.txt", "profile notes");
        // Paths relative to the profile, so that callers can look for the same links in the old
        // place or in the trashed copy.
        QStringList links;
        for (const char *link : {".gitconfig", "Library/Preferences/p", "Library/Application Support/a", ".config/gh",
                                 ".gemini/GEMINI.md", ".gemini/config/skills"}) {
            const QString path = folder + "/" + QLatin1String(link);
            // QFile::link doesn't create missing folders, so the parent has to be there first.
            QDir().mkpath(QFileInfo(path).path());
            // All the links lead to one existing folder. Their places are what matter; the shared
            // target also makes each of them a link to a folder, which a careless clean-up could
            // walk into.
            QFile::link(home->at(".gemini/config/skills"), path);
            links << QString::fromLatin1(link);
        }
        return links;
    }

    // An item and its record share a name: files/work.2 belongs to info/work.2.trashinfo.
    QString trashed(const QString &name) const { return home->at(QStringLiteral(".local/share/Trash/files/") + name); }
    QString trashInfo(const QString &name) const
    {
        return QString::fromUtf8(home->read(QStringLiteral(".local/share/Trash/info/") + name + QStringLiteral(".trashinfo")));
    }

private slots:
    // Runs once, before the first test. The default QLocale then no longer depends on the settings
    // of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
    }
    void cleanup() { home.reset(); }

    void discoversMarkedFoldersInOrder()
    {
        // Chosen so that sorting by bytes would show: that gives A, Fred, b, c, eve, Émile. The
        // expected order ignores case and treats É as an e, so Émile comes before eve because m
        // comes before v.
        for (const char *name : {"b", "A", "c", "eve", "Émile", "Fred"})
            markedFolder(QString::fromUtf8(name));
        // Three things that must not be found: a folder without a marker, a plain file, and a file
        // lying directly in the root.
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
        // A usual folder listing leaves out names that start with a dot, so this profile is found
        // only if hidden entries are asked for.
        markedFolder(QStringLiteral(".hidden"));
        QCOMPARE(ProfileHome::discover(), (Pairs{{".hidden", root() + "/.hidden"}}));
    }

    void discoversNothingWithoutARoot()
    {
        // The root doesn't exist yet at the first call; at the second it is a file. Both must give
        // an empty list and no error.
        QVERIFY(ProfileHome::discover().isEmpty());
        home->write(QStringLiteral(".tandrel"), "a file, not a folder");
        QVERIFY(ProfileHome::discover().isEmpty());
    }

    void linksWhatTheUserHas()
    {
        const QString work = root() + QStringLiteral("/work");
        // The user has five shared items and no plugins folder, which is checked further down.
        home->write(QStringLiteral(".gemini/config/GEMINI.md"), "rules");
        home->write(QStringLiteral(".gemini/config/hooks.json"), "{}");
        home->write(QStringLiteral(".gemini/config/skills/s.md"), "skill");
        home->write(QStringLiteral(".gemini/GEMINI.md"), "top");
        home->write(QStringLiteral(".gemini/config/mcp_config.json"), "{}");
        // The profile's own skills folder and a link the user pointed elsewhere both stay.
        home->write(QStringLiteral(".tandrel/work/.gemini/config/skills/own.md"), "own");
        QDir().mkpath(work + QStringLiteral("/.gemini/config"));
        // The target doesn't exist, so the link is broken from the start. A check that follows
        // links would take the place for free and overwrite it.
        QFile::link(QStringLiteral("/nowhere/mcp.json"), work + QStringLiteral("/.gemini/config/mcp_config.json"));

        ProfileHome::linkShared(work);

        // Each link lies at the same relative path as its target in the user's home.
        QCOMPARE(QFileInfo(work + "/.gemini/config/GEMINI.md").symLinkTarget(), home->at(".gemini/config/GEMINI.md"));
        QCOMPARE(QFileInfo(work + "/.gemini/config/hooks.json").symLinkTarget(), home->at(".gemini/config/hooks.json"));
        QCOMPARE(QFileInfo(work + "/.gemini/GEMINI.md").symLinkTarget(), home->at(".gemini/GEMINI.md"));
        QVERIFY(!isLink(work + "/.gemini/config/skills"));
        QCOMPARE(TemporaryHome::readFile(work + "/.gemini/config/skills/own.md"), QByteArray("own"));
        QCOMPARE(QFileInfo(work + "/.gemini/config/mcp_config.json").symLinkTarget(), QStringLiteral("/nowhere/mcp.json"));
        // An item the user doesn't have gets no link, not even a broken one.
        QVERIFY(!existsAtAll(work + "/.gemini/config/plugins"));

        // The broken link counts; the real skills folder does not.
        QCOMPARE(ProfileHome::sharedItems(work), (QStringList{"GEMINI.md", "mcp_config.json", "hooks.json"}));
    }

    void sharedItemsAlsoSeeTopLevelLinks()
    {
        const QString work = root() + QStringLiteral("/work");
        QDir().mkpath(work + "/.gemini");
        // This test creates neither target, so both links are broken and still have to count.
        QFile::link(home->at(".gemini/plugins"), work + "/.gemini/plugins");
        QFile::link(home->at(".gemini/GEMINI.md"), work + "/.gemini/GEMINI.md");
        QCOMPARE(ProfileHome::sharedItems(work), (QStringList{"GEMINI.md", "plugins"}));
        // A profile without a folder shares nothing; asking about it isn't an error.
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
        // A link with a name that no tool uses, directly in the profile, to show that the clean-up
        // goes by what is a link and not by a list of names.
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
        // Preferences is itself a link to the user's .gemini/config. It must be removed as a link;
        // going through it would reach skills/alias.md and delete that.
        QFile::link(home->at(".gemini/config"), work + "/Library/Preferences");

        ProfileHome::moveToTrash(work);

        QVERIFY(!existsAtAll(work));
        QVERIFY(QFileInfo(trashed("work")).isDir());
        QCOMPARE(TemporaryHome::readFile(trashed("work") + "/notes.txt"), QByteArray("profile notes"));
        // Looked for in the trashed copy with existsAtAll, so a link left broken there would also
        // be noticed.
        for (const char *link : {".gitconfig", ".gemini-skills-shortcut", ".gemini/config/skills", "Library/Preferences",
                                 ".config/git"})
            QVERIFY2(!existsAtAll(trashed("work") + "/" + link), link);
        // The date differs from run to run, so only the text up to it is compared.
        QVERIFY(trashInfo("work").startsWith(QStringLiteral("[Trash Info]\nPath=%1\nDeletionDate=").arg(work)));

        QCOMPARE(home->read(".gemini/config/skills/s.md"), QByteArray("user's skill"));
        QVERIFY(isLink(home->at(".gemini/config/skills/alias.md")));
        QCOMPARE(home->read(".gitconfig"), QByteArray("user's git"));
        QCOMPARE(home->read(".config/git/config"), QByteArray("user's git config"));
        // A base folder that came out empty would turn the Trash path into one relative to the
        // working directory, and the profile would end up there.
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + "/files/work"));
    }

    void trashKeepsEarlierItems()
    {
        // Each round makes the same home again with another number in it. The first goes to work,
        // the second to work.2 and the third to work.3, and none may replace an earlier one.
        for (int round = 1; round <= 3; ++round) {
            home->write(".tandrel/work/round", QByteArray::number(round));
            ProfileHome::moveToTrash(root() + "/work");
        }
        QCOMPARE(TemporaryHome::readFile(trashed("work") + "/round"), QByteArray("1"));
        QCOMPARE(TemporaryHome::readFile(trashed("work.2") + "/round"), QByteArray("2"));
        QCOMPARE(TemporaryHome::readFile(trashed("work.3") + "/round"), QByteArray("3"));
        // The number belongs to the name in the Trash only; the record still holds the original
        // path, which is where a restore has to put it.
        QVERIFY(trashInfo("work.3").contains(QStringLiteral("Path=%1/work\n").arg(root())));
    }

    void trashEncodesTheOriginalPath()
    {
        home->write(".tandrel/wörk 1/x", "x");
        ProfileHome::moveToTrash(root() + "/wörk 1");
        // The path is percent-encoded from its UTF-8 bytes: ö becomes %C3%B6, a space becomes %20,
        // and slashes stay. arg fills just the lowest numbered mark, %1, so the %20 in the
        // expected text is left alone.
        QVERIFY(trashInfo("wörk 1").contains(QStringLiteral("Path=%1/w%C3%B6rk%201\n").arg(root())));
    }

    void trashLeavesEverythingElseAlone_data()
    {
        QTest::addColumn<QString>("target");
        // None of these lies inside the root once dots and links are resolved:
        // /.tandrel/work/../../Documents, for example, is Documents in the home. A check on the
        // start of the unresolved text would let it through.
        QTest::newRow("real home") << "";
        QTest::newRow("real home with slash") << "/";
        QTest::newRow("elsewhere in the home") << "/Documents";
        QTest::newRow("climbing out of the root") << "/.tandrel/../Documents";
        QTest::newRow("climbing out twice") << "/.tandrel/work/../../Documents";
        QTest::newRow("the root itself") << "/.tandrel/";
        QTest::newRow("tilde climbing out") << "~/.tandrel/../Documents";
        QTest::newRow("through a linked folder in the root") << "/.tandrel/docs-link/inner";
    }
    void trashLeavesEverythingElseAlone()
    {
        QFETCH(QString, target);
        home->write("Documents/letter.txt", "dear");
        // Links are placed in the spots the rows aim at, because clearing links is part of
        // trashing and their loss would show that a wrong folder was taken.
        QFile::link(home->at("Documents/letter.txt"), home->at("Documents/link"));
        QFile::link(home->at("Documents/letter.txt"), home->at("top-link"));
        home->makeFolder("Documents/inner");
        QFile::link(home->at("Documents/letter.txt"), home->at("Documents/inner/link"));
        markedFolder("work");
        QFile::link(home->at("Documents"), root() + "/docs-link");

        // The tilde row is passed on as written, so that the function expands it itself; the
        // others become full paths.
        const QString path = target.startsWith(u'~') ? target : home->path() + target;
        // No exception is caught here, so such a path has to be ignored quietly. That differs from
        // a missing home inside the root, which trashFailureIsReported expects to be an error.
        ProfileHome::moveToTrash(path);

        QVERIFY(isLink(home->at("Documents/link")));
        QVERIFY(isLink(home->at("Documents/inner/link")));
        QVERIFY(isLink(home->at("top-link")));
        QVERIFY(isLink(root() + "/docs-link"));
        QVERIFY(QFileInfo::exists(root() + "/work"));
        // The refusal comes before any preparation: not even an empty Trash is made.
        QVERIFY(!QFileInfo::exists(home->at(".local/share/Trash")));
    }

    // Nothing is changed through a link: not a live profile's links, not a folder elsewhere.
    void trashingALinkedHomeMovesOnlyTheLink_data()
    {
        QTest::addColumn<QString>("pointsAt");
        QTest::newRow("another profile") << ".tandrel/keep";
        QTest::newRow("a folder outside the root") << "Documents/keep";
    }
    void trashingALinkedHomeMovesOnlyTheLink()
    {
        QFETCH(QString, pointsAt);
        const QString keep = home->at(pointsAt);
        const QStringList links = linkedProfile(keep);
        // In the row that points to Documents nothing has made the root yet.
        QDir().mkpath(root());
        QVERIFY(QFile::link(keep, root() + "/twin"));

        ProfileHome::moveToTrash(root() + "/twin");

        QVERIFY(!existsAtAll(root() + "/twin"));
        // What lies in the Trash is the link itself, still leading to the profile that stayed.
        QCOMPARE(QFileInfo(trashed("twin")).symLinkTarget(), keep);
        for (const QString &link : links)
            QVERIFY2(isLink(keep + "/" + link), qPrintable(link));
        QCOMPARE(TemporaryHome::readFile(keep + "/notes.txt"), QByteArray("profile notes"));
    }

    // A move that fails changes nothing: no link removed, nothing left in the Trash.
    void aFailedMoveChangesNothing_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("Trash folder is a file") << "trash file";
        QTest::newRow("Trash files folder is a file") << "files file";
        QTest::newRow("home is a mount point") << "mount point";
    }
    void aFailedMoveChangesNothing()
    {
        QFETCH(QString, obstacle);
        const QString work = root() + "/work";
        // Used in the mount row just to learn whether mounting is permitted; the mount that gets
        // in the way is a second one, made on the profile's folder.
        SecondFileSystem mounted;
        if (obstacle == "trash file") {
            home->write(".local/share/Trash", "not a folder");
        } else if (obstacle == "files file") {
            home->write(".local/share/Trash/files", "not a folder");
        } else {
            // A folder that is a mount point can't be renamed, so the move fails even though the
            // Trash itself is in order.
            QDir().mkpath(work);
            if (!mounted.isMounted() || ::mount("tandrel-home", QFile::encodeName(work).constData(), "tmpfs", 0, "size=1m") != 0)
                QSKIP("mounting a file system needs root");
        }
        // Built after the mount, as a file system mounted on top would hide files that were there
        // before.
        const QStringList links = linkedProfile(work);

        const QString failure = failureOf(work);
        // The findings are collected first and checked after the detaching: the files disappear
        // with the mount, and a failed check would return early and leave it in place.
        QStringList kept;
        for (const QString &link : links) {
            if (isLink(work + "/" + link))
                kept << link;
        }
        const bool notesKept = QFileInfo::exists(work + "/notes.txt");
        if (obstacle == "mount point")
            ::umount2(QFile::encodeName(work).constData(), MNT_DETACH);

        // The reason in brackets differs from row to row, so the comparison stops at the bracket.
        QVERIFY2(failure.startsWith("Couldn't move ~/.tandrel/work to the Trash ("), qPrintable(failure));
        QCOMPARE(kept, links);
        QVERIFY(notesKept);
        // A record written before the move must be taken back. If the info folder was never made,
        // it counts as empty here.
        QVERIFY(QDir(home->at(".local/share/Trash/info")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // A name that fills NAME_MAX is cut, whole characters only, so it and its .trashinfo fit.
    void longNamesAreShortened_data()
    {
        QTest::addColumn<QString>("name");
        // The names take 250, 250 and 249 bytes. Each fits the limit of 255 alone, but not with
        // the 10 bytes of .trashinfo, so at most 245 bytes may remain.
        QTest::newRow("250 ASCII letters") << QString(250, u'a');
        QTest::newRow("125 two-byte letters") << QString(125, QChar(0xE9));
        QTest::newRow("83 three-byte letters") << QString(83, QChar(0x263A));
    }
    void longNamesAreShortened()
    {
        QFETCH(QString, name);
        const QString work = root() + "/" + name;
        QStringList trashedNames;
        // The second round meets the first one's shortened name, so the number that tells them
        // apart has to fit within the limit as well.
        for (int round = 1; round <= 2; ++round) {
            TemporaryHome::writeFile(work + "/round", QByteArray::number(round));
            QCOMPARE(failureOf(work), QString());
            QVERIFY(!existsAtAll(work));
        }
        const QStringList files = QDir(home->at(".local/share/Trash/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(files.size(), 2);
        for (const QString &file : files) {
            const QByteArray bytes = QFile::encodeName(file);
            QVERIFY(bytes.size() + 10 <= 255);
            // Stateless makes half a character at the end an error; otherwise the decoder would
            // keep those bytes and wait for more.
            QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = strict.decode(bytes);
            QVERIFY2(!strict.hasError() && !decoded.isEmpty(), bytes.constData());
            // The part before the first dot leaves out an added number; what remains must be the
            // beginning of the original name.
            QVERIFY(name.startsWith(file.section(u'.', 0, 0)));
            // Shortening touches the name in the Trash alone: the record keeps the full path.
            QVERIFY(trashInfo(file).contains(QStringLiteral("Path=") + QString::fromUtf8(QFile::encodeName(work).toPercentEncoding("/")) + "\n"));
        }
        QByteArrayList rounds{TemporaryHome::readFile(trashed(files.first()) + "/round"),
                              TemporaryHome::readFile(trashed(files.last()) + "/round")};
        // Which of the two names sorts first isn't fixed, so the contents are sorted before they
        // are compared.
        std::sort(rounds.begin(), rounds.end());
        QCOMPARE(rounds, (QByteArrayList{"1", "2"}));
    }

    // Profiles kept on another disk go to the Trash of that disk, in one rename.
    void trashOnAnotherFileSystem_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("trashFolder");
        const QString uid = QString::number(::getuid());
        // A .Trash that is a real folder with the sticky bit is shared, with one subfolder per
        // user: .Trash/0 for user 0. In the other cases the user gets a separate .Trash-0. An
        // empty trashFolder stands for the Trash in the home.
        QTest::newRow("no .Trash") << "" << ".Trash-" + uid;
        QTest::newRow("sticky .Trash") << "sticky" << ".Trash/" + uid;
        QTest::newRow(".Trash without the sticky bit") << "not sticky" << ".Trash-" + uid;
        QTest::newRow(".Trash is a link to a sticky folder") << "linked sticky" << ".Trash-" + uid;
        QTest::newRow("home trash on that disk too") << "home trash there" << "";
    }
    void trashOnAnotherFileSystem()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, trashFolder);
        SecondFileSystem disk;
        if (!disk.isMounted())
            QSKIP("mounting a second file system needs root");
        const QString top = disk.path();
        QVERIFY(QDir().mkpath(top + "/profiles"));
        // The root is a link to the disk, so the profile's path starts in the home while its files
        // are on another device.
        QVERIFY(QFile::link(top + "/profiles", root()));
        if (setUp == "sticky" || setUp == "not sticky")
            QVERIFY(QDir().mkpath(top + "/.Trash"));
        // The mode is set with chmod because mkpath never sets the sticky bit and the umask may
        // narrow the rest.
        if (setUp == "sticky")
            QVERIFY(::chmod(QFile::encodeName(top + "/.Trash").constData(), 01777) == 0);
        if (setUp == "not sticky")
            QVERIFY(::chmod(QFile::encodeName(top + "/.Trash").constData(), 0777) == 0);
        if (setUp == "linked sticky") {
            // The target has the right mode, so only the fact that .Trash is a link can rule it
            // out.
            QVERIFY(QDir().mkpath(top + "/shared-trash"));
            QVERIFY(::chmod(QFile::encodeName(top + "/shared-trash").constData(), 01777) == 0);
            QVERIFY(QFile::link(top + "/shared-trash", top + "/.Trash"));
        }
        if (setUp == "home trash there") {
            // With .local/share on the disk too, the home's Trash and the profile are on one
            // device and a plain rename works there.
            QVERIFY(QDir().mkpath(top + "/share") && QDir().mkpath(home->at(".local")));
            QVERIFY(QFile::link(top + "/share", home->at(".local/share")));
        }
        // Built through the real path on the disk and trashed below through the link in the home.
        const QStringList links = linkedProfile(top + "/profiles/work");

        QCOMPARE(failureOf(root() + "/work"), QString());

        QVERIFY(!existsAtAll(top + "/profiles/work"));
        const QString trash = trashFolder.isEmpty() ? top + "/share/Trash" : top + "/" + trashFolder;
        QCOMPARE(TemporaryHome::readFile(trash + "/files/work/notes.txt"), QByteArray("profile notes"));
        for (const QString &link : links)
            QVERIFY2(!existsAtAll(trash + "/files/work/" + link), qPrintable(link));
        QCOMPARE(home->read(".gemini/config/skills/s.md"), QByteArray("user's skill"));
        // A disk's own Trash records the path relative to the top of that disk, so it holds
        // wherever the disk is mounted. The home's Trash records the full path, with the link in
        // the root resolved.
        const QString path = trashFolder.isEmpty() ? top + "/profiles/work" : QStringLiteral("profiles/work");
        QVERIFY2(TemporaryHome::readFile(trash + "/info/work.trashinfo").startsWith("[Trash Info]\nPath=" + path.toUtf8() + "\nDeletionDate="),
                 TemporaryHome::readFile(trash + "/info/work.trashinfo").constData());
        if (!trashFolder.isEmpty()) {
            // Others who use the disk must not be able to look into the user's trashed profiles.
            QCOMPARE(mode(trash), 0700);
            QVERIFY(!QFileInfo::exists(home->at(".local/share/Trash")));
        }
        // Nothing may have been put in the folder behind the link, not even an empty subfolder.
        if (setUp == "linked sticky")
            QVERIFY(QDir(top + "/shared-trash").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void trashFailureIsReported()
    {
        try {
            // The path is inside the root, so it isn't passed over as one outside would be; the
            // caller has to learn that nothing was moved. The message shortens the home to a
            // tilde.
            ProfileHome::moveToTrash(root() + "/gone");
            QFAIL("a missing home cannot be trashed");
        } catch (const ProfileError &error) {
            QVERIFY2(error.message.startsWith(QStringLiteral("Couldn't move ~/.tandrel/gone to the Trash")),
                     qPrintable(error.message));
        }
    }
};

// A core application is enough, since nothing here shows a window.
QTEST_GUILESS_MAIN(TestProfileHome)
#include "test_profile_home.moc"
