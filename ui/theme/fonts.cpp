/*
 * Adds each .ttf file directly inside the embedded font folder to the application's fonts.
 */
#include "ui/theme/fonts.h"

#include <QDirIterator>
#include <QFontDatabase>

void registerFonts()
{
    QDirIterator it(QStringLiteral(":/Fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (it.hasNext())
        QFontDatabase::addApplicationFont(it.next());
}
