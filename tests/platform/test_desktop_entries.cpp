#include "platform/desktop_entries.h"
#include "platform/executable_search.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Which program an Exec value starts: its first word, found in the search folders when it
// has no slash, or nothing when that is no executable file.
class TestDesktopEntries : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    void addProgram(const QString &name)
    {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        addProgram(QStringLiteral("antigravity"));
        addProgram(QStringLiteral("anti gravity"));
        ExecutableSearch::overrideDirectoriesForTesting(QStringList{dir.path()});
    }

    void programOfExec_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("program");
        const QString found = dir.filePath(QStringLiteral("antigravity"));
        QTest::newRow("bare word") << "antigravity" << found;
        QTest::newRow("with field codes") << "antigravity --new-window %U" << found;
        QTest::newRow("tab after the word") << "antigravity\t%F" << found;
        QTest::newRow("escaped tab after the word") << "antigravity\\t%F" << found;
        QTest::newRow("absolute path") << found + " %U" << found;
        QTest::newRow("quoted name with a space") << "\"anti gravity\" %U" << dir.filePath(QStringLiteral("anti gravity"));
        QTest::newRow("unquoted name with a space") << "anti gravity %U" << QString();
        QTest::newRow("no-break space is part of the name") << QStringLiteral("antigravity\u00A0%U") << QString();
        QTest::newRow("unterminated quote") << "\"antigravity %U" << QString();
        QTest::newRow("relative path") << "bin/antigravity" << QString();
        QTest::newRow("not installed") << "gravity %U" << QString();
        QTest::newRow("empty") << "" << QString();
    }

    void programOfExec()
    {
        QFETCH(QString, exec);
        QFETCH(QString, program);
        QCOMPARE(DesktopEntries::programOfExec(exec), program);
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntries)
#include "test_desktop_entries.moc"
