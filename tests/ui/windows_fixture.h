#pragma once

// The app's side windows over a store of a few known profiles, in a temporary real home,
// with the QML module loaded into one engine as the app does it.
#include "demo_options.h"
#include "core/paths.h"
#include "core/preferences.h"
#include "store/profile_store.h"
#include "core/profiles_file.h"
#include "ui/common/store_singleton.h"
#include "ui/profiles/shared_profile_list.h"
#include "ui/floating_bar/floating_bar.h"
#include "ui/settings/settings_window.h"
#include "ui/theme/fonts.h"
#include "ui/tray/tray_panel.h"
#include "ui/updates/update_controller.h"
#include "usage/store_usage.h"
#include "usage/telemetry.h"
#include "store_test_seam.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(TandrelPlugin)

struct WindowsFixture {
    enum class Mode { demo, normal };

    QTemporaryDir home;
    std::unique_ptr<ProfileStore> store;
    std::unique_ptr<SharedProfileList> list;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<UpdateController> updates;
    std::unique_ptr<FloatingBar> bar;
    std::unique_ptr<TrayPanel> tray;
    std::unique_ptr<SettingsWindow> settings;
    std::unique_ptr<StoreUsage> usage;

    explicit WindowsFixture(Mode mode)
    {
        Paths::overrideRealHomeForTesting(home.path());
        registerFonts();
        // A normal store that only loads: no timers, scans or statistics of its own.
        store = mode == Mode::demo
                    ? std::make_unique<ProfileStore>(demoOptions())
                    : std::make_unique<ProfileStore>(StartOptions{}, ProfileStore::Mode::headless);
        // iTerm never exists here: an opening fails at once instead of starting a terminal.
        store->setTerminal("iterm");
        StoreSingleton::setInstance(store.get());
        list = std::make_unique<SharedProfileList>(store.get());
        // Counting as the app's start-up sets it up: nothing in a demo, the store followed otherwise.
        Telemetry::shared().setActive(mode != Mode::demo);
        if (mode != Mode::demo)
            usage = std::make_unique<StoreUsage>(*store, Telemetry::shared(), nullptr);
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath("qrc:/qt/qml");
        UpdateController::Options options;
        options.currentVersion = "1.0";
        options.scheduled = mode != Mode::demo;
        updates = std::make_unique<UpdateController>(options);
        UpdateController::setInstance(updates.get());
        bar = std::make_unique<FloatingBar>(store.get(), engine.get());
        FloatingBar::setInstance(bar.get());
        tray = std::make_unique<TrayPanel>(store.get(), engine.get());
        TrayPanel::setInstance(tray.get());
        settings = std::make_unique<SettingsWindow>(store.get(), engine.get());
        SettingsWindow::setInstance(settings.get());
    }

    ~WindowsFixture()
    {
        settings.reset();
        tray.reset();
        bar.reset();
        engine.reset();
        usage.reset();
        list.reset();
        StoreSingleton::setInstance(nullptr);
        store.reset();
    }

    // Main first, then the named profiles; each gets its own home with the marker file.
    QList<Profile> profiles(const QStringList &names)
    {
        QList<Profile> list{store->profiles().value(0)};
        list.first().name = "Main";
        list.first().origin = ProfileOrigin::system;
        list.first().barHidden.reset();
        for (const QString &name : names) {
            Profile profile = list.first();
            profile.id = QUuid::createUuid();
            profile.name = name;
            profile.origin = ProfileOrigin::tandrel;
            profile.home = home.path() + "/.tandrel/" + name;
            QDir().mkpath(profile.home);
            QFile(profile.home + "/" + ProfileHome::markerFileName).open(QIODevice::WriteOnly);
            list.append(profile);
        }
        // Kept where the store keeps its list too (the file, or memory in a demo): the store
        // reads it again before every change it makes.
        store->setProfiles(list);
        store->save();
        StoreTestSeam(*store).setSessions({});
        StoreTestSeam(*store).setDesktopOpen({});
        StoreTestSeam(*store).setIdeOpen({});
        StoreTestSeam(*store).setAuth({});
        return list;
    }

    static qint64 counted(const QString &event)
    {
        return Preferences::open()->value("telemetry.count." + event).toLongLong();
    }
};
