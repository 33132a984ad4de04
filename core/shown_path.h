#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A path's bytes as text that can be shown on one line and read back: what is not UTF-8
// becomes "\xNN", control characters "\n", "\t" or "\xNN", and a backslash "\\".
QString shownPath(QByteArrayView bytes);

// The bytes a shown path stands for: shownPath read back. A backslash that starts none of
// its escapes stands for itself.
QByteArray pathFromShown(const QString &shown);
