// The floor for the app's figures: the smallest Qt Quick window that does what a list window
// does (a ListView of ten Texts and a Button), built with the same Qt and run the same way.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
Window {
    width: 400; height: 480; visible: true; title: "bare"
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
