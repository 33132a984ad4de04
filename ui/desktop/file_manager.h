#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Shows a file or folder in the user's file manager, selected, through the desktop's
// org.freedesktop.FileManager1 service; where none answers, opens the folder that holds it.
class FileManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FileManager(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void showItem(const QString &path);
};
