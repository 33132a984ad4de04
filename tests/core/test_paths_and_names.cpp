/*
 * Checks the rules that paths, profile colours and profile names follow, mostly as tables of input
 * and expected result. The path cases replace the real home through
 * Paths::overrideRealHomeForTesting and then compare the paths derived from it. One of them also
 * signs out on disk, to show that differently built paths meet at the same file. The colour and
 * name cases call free functions and need no home.
 */
#include "core/paths.h"
#include "core/profile.h"
#include "core/preferences.h"
#include "core/profile_name.h"
#include "status/sign_in.h"

#include <QTemporaryDir>

#include <QtTest>

// No case undoes its home override, so it lasts into the cases that follow. A new case that
// depends on the home must set its own.
class TestPathsAndNames : public QObject
{
    Q_OBJECT
private slots:
    void realHomeIgnoresHOME()
    {
        // Read before HOME changes, so the comparison shows that the variable has no influence.
        // HOME keeps the new value for the rest of the process.
        const QString before = Paths::realHome();
        qputenv("HOME", "/tmp/somewhere-else");
        QCOMPARE(Paths::realHome(), before);
        QVERIFY(!before.isEmpty());
        QVERIFY(before != QLatin1String("/tmp/somewhere-else"));
    }

    void standardizes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tilde") << "~/x/" << "/home/me/x";
        QTest::newRow("lone tilde") << "~" << "/home/me";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("dots and doubles") << "/Users/me/./work//" << "/Users/me/work";
        QTest::newRow("parent") << "/home/me/.tandrel/../Documents" << "/home/me/Documents";
        // A tilde stands for the home only at the start of the path.
        QTest::newRow("tilde inside") << "/a/~/b" << "/a/~/b";
        QTest::newRow("above the root") << "/../home/me/.tandrel/work" << "/home/me/.tandrel/work";
        // The first .. cancels a, and the second has nothing left to remove, so the result stays
        // at the root.
        QTest::newRow("only above the root") << "/a/../.." << "/";
    }
    void standardizes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Must come before standardizedPath, which puts this home in place of the leading tilde.
        Paths::overrideRealHomeForTesting(QStringLiteral("/home/me"));
        QCOMPARE(Paths::standardizedPath(input), expected);
        QCOMPARE(ProfileHome::path(QStringLiteral("work")), QStringLiteral("/home/me/.tandrel/work"));
    }

    // The account database keeps a home as it was typed (useradd -d /home/u/); every path
    // built from it must be the one the rest of the app compares with.
    void accountHomeInAnySpelling_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("trailing slash") << "%1/";
        QTest::newRow("doubled separators") << "%1//";
        QTest::newRow("dot") << "%1/./";
        // Comes back to the same folder only because the home built below is itself named u.
        QTest::newRow("parent") << "%1/../u/";
    }
    void accountHomeInAnySpelling()
    {
        QFETCH(QString, spelling);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("u"));
        // The folder u has not been created yet, so the spelling has to be tidied without relying
        // on it being on disk.
        Paths::overrideRealHomeForTesting(spelling.arg(home));
        QCOMPARE(Paths::realHome(), home);
        QCOMPARE(ProfileHome::profilesRoot(), home + QStringLiteral("/.tandrel"));
        QCOMPARE(ProfileHome::path(QStringLiteral("work")), home + QStringLiteral("/.tandrel/work"));
        QCOMPARE(Paths::supportFolder(), home + QStringLiteral("/.local/share/Tandrel"));
        QCOMPARE(Preferences::filePath(), home + QStringLiteral("/.config/Tandrel/Tandrel.conf"));

        // Sign-out only works below the profiles root, so it depends on these agreeing.
        const QString work = ProfileHome::path(QStringLiteral("work"));
        const QString token = SignIn::tokenFilePath(work);
        QVERIFY(QDir().mkpath(QFileInfo(token).absolutePath()));
        QFile file(token);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SignIn::signOut(work);
        QVERIFY(!QFile::exists(token));
    }

    // The root already ends in a slash, so joining with another one would give //.tandrel.
    void rootAsHome()
    {
        Paths::overrideRealHomeForTesting(QStringLiteral("/"));
        QCOMPARE(Paths::realHome(), QStringLiteral("/"));
        QCOMPARE(ProfileHome::profilesRoot(), QStringLiteral("/.tandrel"));
        QCOMPARE(Paths::inRealHome(QStringLiteral(".local/share/Tandrel")), QStringLiteral("/.local/share/Tandrel"));
    }

    void nextColor_data()
    {
        using C = ProfileColor;
        QTest::addColumn<QList<ProfileColor>>("used");
        QTest::addColumn<ProfileColor>("expected");
        QTest::newRow("empty") << QList<C>{} << C::sky;
        QTest::newRow("sky coral") << QList<C>{C::sky, C::coral} << C::violet;
        // The first free colour wins, even when it comes before the one in use.
        QTest::newRow("coral") << QList<C>{C::coral} << C::sky;
        QTest::newRow("four") << QList<C>{C::sky, C::coral, C::violet, C::teal} << C::leaf;
        QTest::newRow("all eight") << allProfileColors() << C::sky;
        // All colours are taken here and in the row above, but one more entry moves the answer
        // from sky to coral: the choice goes on round the list instead of sticking to the first.
        QTest::newRow("nine") << (allProfileColors() << C::ink) << C::coral;
    }
    void nextColor()
    {
        QFETCH(QList<ProfileColor>, used);
        QFETCH(ProfileColor, expected);
        // The leading :: is needed because this test method hides the free function of the same
        // name.
        QCOMPARE(::nextColor(used), expected);
    }

    void validatesNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString chars = QStringLiteral("Letters, numbers, - and _. Start with a letter.");
        QTest::newRow("empty") << "" << "Give it a name.";
        QTest::newRow("Default") << "Default" << QString::fromUtf8("“Default” is your main account.");
        // Main is also in the list of existing names, yet the answer is the main-account message,
        // so that check comes before the one for duplicates. The message repeats the name as
        // typed.
        QTest::newRow("MAIN") << "MAIN" << QString::fromUtf8("“MAIN” is your main account.");
        QTest::newRow("main") << "main" << QString::fromUtf8("“main” is your main account.");
        QTest::newRow("Mainframe") << "Mainframe" << "";
        QTest::newRow("32") << QString(32, QLatin1Char('a')) << "";
        // The limit is inclusive: 32 characters pass, 33 don't.
        QTest::newRow("33") << QString(33, QLatin1Char('a')) << "32 characters max.";
        QTest::newRow("1work") << "1work" << chars;
        QTest::newRow("my work") << "my work" << chars;
        QTest::newRow("wörk") << QString::fromUtf8("wörk") << chars;
        QTest::newRow("work.") << "work." << chars;
        QTest::newRow("leading space") << " work" << chars;
        // A pattern ending in $ can match before a last newline, so this row guards against a name
        // that slips through that way.
        QTest::newRow("final newline") << "work\n" << chars;
        QTest::newRow("w") << "w" << "";
        QTest::newRow("Work_2") << "Work_2" << "";
        QTest::newRow("a-b") << "a-b" << "";
        // The existing profile is "Work", so names that differ only in case count as the same.
        QTest::newRow("duplicate") << "work" << "You already have a profile called work.";
    }
    void validatesNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const auto result = validateProfileName(name, {QStringLiteral("Main"), QStringLiteral("Work")});
        // No value means the name is accepted, which the table writes as an empty message.
        QCOMPARE(result.value_or(QString()), message);
    }
};

QTEST_GUILESS_MAIN(TestPathsAndNames)
#include "test_paths_and_names.moc"
