// The floor for the app's figures: the smallest Qt Quick window that does what a list window
// does (a ListView of ten Texts and a Button), built with the same Qt and run the same way.
// Usage: bare-quick [WIDTHxHEIGHT]   (400x480 unless given, to set it beside a window that size)
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSize>
#include <QStringList>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QSize size(400, 480);
    if (const QStringList arguments = app.arguments(); arguments.size() > 1) {
        const QStringList parts = arguments.at(1).split(u'x');
        bool wide = false, high = false;
        if (parts.size() == 2)
            size = QSize(parts.at(0).toInt(&wide), parts.at(1).toInt(&high));
        if (!wide || !high || size.isEmpty()) {
            fprintf(stderr, "bare-quick: the size is WIDTHxHEIGHT, as in 1100x720\n");
            return 2;
        }
    }
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
Window {
    visible: true; title: "bare"
    ListView {
        anchors.fill: parent; anchors.bottomMargin: 48
        model: 10
        delegate: Text { required property int index; text: "Row " + index; height: 32 }
    }
    Button { anchors.bottom: parent.bottom; text: "Button" }
}
)");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
