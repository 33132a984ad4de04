#include "core/profile_store.h"
#include "ui/status_command.h"
#include "ui/theme/fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QStringListModel>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    if (StatusCommand::requested(arguments)) {
        QCoreApplication app(argc, argv);
        return StatusCommand::run(arguments);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tandrel"));
    QApplication::setOrganizationName(QStringLiteral("Tandrel"));

    registerFonts();
    ProfileStore store(arguments);

    QStringListModel names;
    const auto refreshNames = [&] {
        QStringList list;
        for (const Profile &p : store.profiles())
            list.append(p.name);
        names.setStringList(list);
    };
    refreshNames();
    QObject::connect(&store, &ProfileStore::profilesChanged, &names, refreshNames);

    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("profileNames"), &names);
    engine.load(QUrl(QStringLiteral("qrc:/Tandrel/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
