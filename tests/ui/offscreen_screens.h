#pragma once

// Screens of chosen sizes for a test on Qt's offscreen platform, which otherwise has one
// screen of 800 × 600. Made before the application object, which reads the setting.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QTemporaryDir>

class OffscreenScreens
{
public:
    explicit OffscreenScreens(const QList<QRect> &screens)
    {
        QJsonArray list;
        for (const QRect &screen : screens)
            list.append(QJsonObject{{"name", QStringLiteral("Screen%1").arg(list.size())},
                                    {"x", screen.x()},
                                    {"y", screen.y()},
                                    {"width", screen.width()},
                                    {"height", screen.height()},
                                    {"logicalDpi", 96},
                                    {"logicalBaseDpi", 96},
                                    {"dpr", 1}});
        const QString path = m_dir.filePath(QStringLiteral("screens.json"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(QJsonObject{{"screens", list}}).toJson());
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
    }

private:
    QTemporaryDir m_dir;
};
