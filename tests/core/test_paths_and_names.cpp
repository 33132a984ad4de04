#include "core/paths.h"
#include "core/profile.h"
#include "core/profile_name.h"

#include <QtTest>

class TestPathsAndNames : public QObject
{
    Q_OBJECT
private slots:
    void realHomeIgnoresHOME()
    {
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
        QTest::newRow("tilde inside") << "/a/~/b" << "/a/~/b";
        QTest::newRow("above the root") << "/../home/me/.tandrel/work" << "/home/me/.tandrel/work";
        QTest::newRow("only above the root") << "/a/../.." << "/";
    }
    void standardizes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        Paths::overrideRealHomeForTesting(QStringLiteral("/home/me"));
        QCOMPARE(Paths::standardizedPath(input), expected);
        QCOMPARE(ProfileHome::path(QStringLiteral("work")), QStringLiteral("/home/me/.tandrel/work"));
    }

    void nextColor_data()
    {
        using C = ProfileColor;
        QTest::addColumn<QList<ProfileColor>>("used");
        QTest::addColumn<ProfileColor>("expected");
        QTest::newRow("empty") << QList<C>{} << C::sky;
        QTest::newRow("sky coral") << QList<C>{C::sky, C::coral} << C::violet;
        QTest::newRow("coral") << QList<C>{C::coral} << C::sky;
        QTest::newRow("four") << QList<C>{C::sky, C::coral, C::violet, C::teal} << C::leaf;
        QTest::newRow("all eight") << allProfileColors() << C::sky;
        QTest::newRow("nine") << (allProfileColors() << C::ink) << C::coral;
    }
    void nextColor()
    {
        QFETCH(QList<ProfileColor>, used);
        QFETCH(ProfileColor, expected);
        QCOMPARE(::nextColor(used), expected);
    }

    void validatesNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString chars = QStringLiteral("Letters, numbers, - and _. Start with a letter.");
        QTest::newRow("empty") << "" << "Give it a name.";
        QTest::newRow("Default") << "Default" << QString::fromUtf8("“Default” is your main account.");
        QTest::newRow("MAIN") << "MAIN" << QString::fromUtf8("“MAIN” is your main account.");
        QTest::newRow("main") << "main" << QString::fromUtf8("“main” is your main account.");
        QTest::newRow("Mainframe") << "Mainframe" << "";
        QTest::newRow("32") << QString(32, QLatin1Char('a')) << "";
        QTest::newRow("33") << QString(33, QLatin1Char('a')) << "32 characters max.";
        QTest::newRow("1work") << "1work" << chars;
        QTest::newRow("my work") << "my work" << chars;
        QTest::newRow("wörk") << QString::fromUtf8("wörk") << chars;
        QTest::newRow("work.") << "work." << chars;
        QTest::newRow("leading space") << " work" << chars;
        QTest::newRow("final newline") << "work\n" << chars;
        QTest::newRow("w") << "w" << "";
        QTest::newRow("Work_2") << "Work_2" << "";
        QTest::newRow("a-b") << "a-b" << "";
        QTest::newRow("duplicate") << "work" << "You already have a profile called work.";
    }
    void validatesNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const auto result = validateProfileName(name, {QStringLiteral("Main"), QStringLiteral("Work")});
        QCOMPARE(result.value_or(QString()), message);
    }
};

QTEST_GUILESS_MAIN(TestPathsAndNames)
#include "test_paths_and_names.moc"
