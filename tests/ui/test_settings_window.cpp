#include "windows_fixture.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {
QQuickItem *named(QQuickWindow *window, const QString &name)
{
    return window->contentItem()->findChild<QQuickItem *>(name);
}
}

class SettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void horizontalOnlyWhileTheBarIsOn()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.store->setFloatingBar(false);
        f.settings->show();
        QQuickWindow *window = f.settings->window();
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(440, 680));
        QQuickItem *horizontal = named(window, "horizontalToggle");
        QVERIFY(horizontal);
        QVERIFY(!horizontal->isEnabled());
        f.store->setFloatingBar(true);
        QVERIFY(horizontal->isEnabled());
    }

    // A fake Warp on PATH; every other terminal is missing, and stays selectable.
    void terminalPickerMarksMissingTerminals()
    {
        QTemporaryDir bin;
        QFile warp(bin.filePath("warp-terminal"));
        QVERIFY(warp.open(QIODevice::WriteOnly));
        warp.write("#!/bin/sh\n");
        warp.close();
        warp.setPermissions(warp.permissions() | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());

        WindowsFixture f(WindowsFixture::Mode::demo);
        QStringList labels;
        for (const QVariant &entry : f.settings->terminalEntries())
            labels << entry.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList{"Terminal  (not installed)", "iTerm  (not installed)",
                                      "Ghostty  (not installed)", "Warp"}));

        f.settings->show();
        QQuickItem *picker = named(f.settings->window(), "terminalPicker");
        QVERIFY(picker);
        picker->setProperty("currentIndex", 2);
        QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 2));
        QCOMPARE(f.store->terminal(), "ghostty");
        f.store->setTerminal("warp");
        QCOMPARE(picker->property("currentIndex").toInt(), 3);
        qputenv("PATH", path);
    }

    void turningStatisticsOffClearsCounts()
    {
        WindowsFixture f(WindowsFixture::Mode::normal);
        Telemetry::shared().count(Telemetry::Event::floatingBarClicks, 3, false);
        Telemetry::shared().installID();
        QCOMPARE(WindowsFixture::counted("floating_bar_clicks"), 3);
        QVERIFY(f.settings->shareUsage());

        f.settings->setShareUsage(false);
        QVERIFY(!Preferences::open()->contains("telemetry.count.floating_bar_clicks"));
        QVERIFY(!Preferences::open()->contains("telemetry.id"));
        QCOMPARE(Preferences::open()->value("telemetry.enabled").toBool(), false);
        Telemetry::shared().count(Telemetry::Event::floatingBarClicks, 1, false);
        QCOMPARE(WindowsFixture::counted("floating_bar_clicks"), 0);

        // On again: counting starts from zero.
        f.settings->setShareUsage(true);
        Telemetry::shared().count(Telemetry::Event::floatingBarClicks, 1, false);
        QCOMPARE(WindowsFixture::counted("floating_bar_clicks"), 1);
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "test_settings_window.moc"
