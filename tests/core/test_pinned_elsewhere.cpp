#include "core/pinned_elsewhere.h"

#include <QtTest>

// Which sessions run on the wrong account: the rule the app, --status and doctor share.
class TestPinnedElsewhere : public QObject
{
    Q_OBJECT

    // Each name its own id; "gone" has one but no profile.
    static QUuid idOf(const QString &name)
    {
        const int number = QStringList{"Main", "work", "client", "gone"}.indexOf(name) + 1;
        return QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(number, 12, 10, QLatin1Char('0')));
    }
    static Profile profile(const QString &name, ProfileOrigin origin = ProfileOrigin::tandrel)
    {
        Profile p;
        p.id = idOf(name);
        p.name = name;
        p.origin = origin;
        return p;
    }

private slots:
    void pinnedTo_data()
    {
        QTest::addColumn<QStringList>("pins");   // "<profile> <folder>", in the file's order
        QTest::addColumn<QString>("runningAs");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pinnedTo");   // empty: no mismatch

        const QStringList nested{"work /src/acme", "client /src/acme/x"};
        const QStringList nestedOtherOrder{"client /src/acme/x", "work /src/acme"};
        QTest::newRow("no pins") << QStringList{} << "work" << "/src/acme" << "";
        QTest::newRow("its own pin") << QStringList{"work /src/acme"} << "work" << "/src/acme/api" << "";
        QTest::newRow("another's pin") << QStringList{"work /src/acme"} << "client" << "/src/acme" << "work";
        QTest::newRow("below another's pin") << QStringList{"work /src/acme"} << "client" << "/src/acme/a/b" << "work";
        QTest::newRow("Main under any pin") << QStringList{"work /src/acme"} << "Main" << "/src/acme/api" << "work";
        QTest::newRow("Main without a pin") << QStringList{"work /src/acme"} << "Main" << "/src/other" << "";
        QTest::newRow("a name that only starts alike") << QStringList{"work /src/acme"} << "Main" << "/src/acme2" << "";
        QTest::newRow("nested pin wins inside") << nested << "work" << "/src/acme/x/y" << "client";
        QTest::newRow("nested pin wins, listed first") << nestedOtherOrder << "work" << "/src/acme/x/y" << "client";
        QTest::newRow("own nested pin") << nested << "client" << "/src/acme/x" << "";
        QTest::newRow("own nested pin, listed first") << nestedOtherOrder << "client" << "/src/acme/x" << "";
        QTest::newRow("parent's pin outside the nested one") << nested << "client" << "/src/acme/api" << "work";
        QTest::newRow("pin of the root") << QStringList{"work /"} << "Main" << "/tmp" << "work";
        QTest::newRow("pin of a removed profile") << QStringList{"gone /src/acme"} << "Main" << "/src/acme" << "";
        QTest::newRow("folder unread") << QStringList{"work /"} << "Main" << "" << "";
        QTest::newRow("folder not a path") << QStringList{"work /"} << "Main" << "\\xff" << "";
    }

    void pinnedTo()
    {
        QFETCH(QStringList, pins);
        QFETCH(QString, runningAs);
        QFETCH(QString, folder);
        QFETCH(QString, pinnedTo);

        const QList<Profile> profiles{profile(QStringLiteral("Main"), ProfileOrigin::system), profile(QStringLiteral("work")),
                                      profile(QStringLiteral("client"))};
        QList<PinsFile::Pin> pinList;
        for (const QString &pin : pins)
            pinList.append({idOf(pin.section(QLatin1Char(' '), 0, 0)), pin.section(QLatin1Char(' '), 1)});

        const std::optional<Profile> found = PinnedElsewhere::pinnedTo(profiles, pinList, idOf(runningAs), folder);
        QCOMPARE(found ? found->name : QString(), pinnedTo);
    }
};

QTEST_APPLESS_MAIN(TestPinnedElsewhere)
#include "test_pinned_elsewhere.moc"
