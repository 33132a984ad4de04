#pragma once

#include "ui/common/qml_instance.h"
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class FloatingBar;
class ProfileStore;
class QJSEngine;
class QQmlEngine;
class QQuickView;
class QQuickWindow;

// The settings window (a fixed 440 × 680) and the few values of its view that are not the
// store's: the terminal picker's entries, the usage-statistics consent, the privacy page and
// where the profiles list lives.
class SettingsWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList terminalEntries READ terminalEntries NOTIFY terminalEntriesChanged)
    Q_PROPERTY(bool shareUsage READ shareUsage WRITE setShareUsage NOTIFY shareUsageChanged)
    Q_PROPERTY(QUrl privacyPage READ privacyPage CONSTANT)
    Q_PROPERTY(QString profilesFile READ profilesFile CONSTANT)

public:
    SettingsWindow(ProfileStore *store, QQmlEngine *engine, QObject *parent = nullptr);
    ~SettingsWindow() override;

    static void setInstance(SettingsWindow *window) { QmlInstance<SettingsWindow>::set(window); }
    static SettingsWindow *create(QQmlEngine *, QJSEngine *) { return QmlInstance<SettingsWindow>::lend(); }

    Q_INVOKABLE void show();
    QQuickWindow *window() const;
    // The window opens clear of the bar, where there is room for it.
    void keepClearOf(FloatingBar *bar) { m_bar = bar; }

    // The four terminals in their order, each {raw, label}; a terminal that is not installed
    // reads "<name>  (not installed)" and can still be chosen.
    QVariantList terminalEntries() const;
    bool shareUsage() const;
    // Turning sharing off clears what the statistics have stored at once.
    void setShareUsage(bool on);
    QUrl privacyPage() const;
    QString profilesFile() const;
    Q_INVOKABLE void openPrivacyPage() const;

signals:
    void terminalEntriesChanged();
    void shareUsageChanged();

private:
    QPointer<ProfileStore> m_store;
    QPointer<QQmlEngine> m_engine;
    // On the available area of the screen under the pointer, as tall as it allows (the
    // content scrolls), and beside the floating bar rather than under it.
    void place();

    QQuickView *m_view = nullptr;
    QPointer<FloatingBar> m_bar;
    QMargins m_placedWithFrame;
};
