#include "demo_options.h"
#include "core/paths.h"
#include "core/preference_store.h"
#include "core/preferences.h"
#include "store/profile_store.h"
#include "ui/app/run_setup.h"
#include "ui/floating_bar/floating_bar_frame.h"
#include "usage/star_prompt.h"
#include "usage/telemetry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// A demo run, as the app sets it up: the user's preferences file is read but never
// changed (except for the terminal), nothing is counted, no update check is scheduled.
// Its own process: choosing the layer in memory holds for the rest of the run.
class TestRunSetup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

    static QByteArray fileBytes()
    {
        QFile file(Preferences::filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        Paths::overrideRealHomeForTesting(m_home.path());
        const auto file = Preferences::open();
        file->setValue(QStringLiteral("floatingBar"), true);
        file->setValue(QStringLiteral("updates.automatic"), false);
        file->setValue(QStringLiteral("telemetry.id"), QStringLiteral("kept"));
    }

    void demoRunLeavesThePreferencesFile()
    {
        const QByteArray before = fileBytes();
        QVERIFY(before.contains("floatingBar=true"));

        RunSetup run(demoOptions());
        QVERIFY(!run.handsOver());
        QVERIFY(!run.updateOptions().scheduled);
        ProfileStore store(demoOptions());
        QVERIFY(run.follow(store)); // the views still get a prompt, which never asks

        PreferenceStore &preferences = PreferenceStore::current();
        // Reads go through to the file; changes stay in memory and are read back from there.
        QCOMPARE(preferences.readBool(QStringLiteral("updates.automatic"), true), false);
        preferences.setValue(QStringLiteral("updates.automatic"), true);
        preferences.remove(QStringLiteral("telemetry.id"));
        FloatingBarFrame::save(preferences, QRect(100, 150, 60, 254)); // the bar, dragged
        QCOMPARE(preferences.readBool(QStringLiteral("updates.automatic"), false), true);
        QVERIFY(!preferences.contains(QStringLiteral("telemetry.id")));
        QCOMPARE(FloatingBarFrame::load(preferences), std::optional(QRect(100, 150, 60, 254)));

        // Nothing is counted, whoever asks.
        QSignalSpy requested(&store, &ProfileStore::programRequested);
        store.openAgy(store.profiles().first());
        QCOMPARE(requested.size(), 1);
        Telemetry::shared().count(Telemetry::Event::floatingBarClicks);
        QVERIFY(!preferences.contains(QStringLiteral("telemetry.count.agy_opens")));
        QVERIFY(!preferences.contains(QStringLiteral("telemetry.count.floating_bar_clicks")));
        QVERIFY(!preferences.contains(QStringLiteral("star.launches")));
        QCOMPARE(fileBytes(), before);

        // The terminal picked in a demo is the user's choice too.
        store.setTerminal(QStringLiteral("ghostty"));
        QCOMPARE(Preferences::open()->value(QStringLiteral("terminal")).toString(), QStringLiteral("ghostty"));
    }
};

QTEST_MAIN(TestRunSetup)
#include "test_run_setup.moc"
