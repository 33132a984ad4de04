#pragma once

#include <QByteArrayView>
#include <QString>

// A path's bytes as text that can be shown on one line and read back: what is not UTF-8
// becomes "\xNN", control characters "\n", "\t" or "\xNN", and a backslash "\\".
QString shownPath(QByteArrayView bytes);
