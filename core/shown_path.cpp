#include "core/shown_path.h"

#include <QUtf8StringView>

QString shownPath(QByteArrayView bytes)
{
    QString shown;
    shown.reserve(bytes.size());
    const auto escaped = [&shown](uchar byte) {
        shown += QStringLiteral("\\x") + QString::number(byte, 16).rightJustified(2, QLatin1Char('0'));
    };
    for (qsizetype at = 0; at < bytes.size();) {
        const uchar byte = uchar(bytes[at]);
        if (byte == '\\') {
            shown += QStringLiteral("\\\\");
        } else if (byte == '\n') {
            shown += QStringLiteral("\\n");
        } else if (byte == '\t') {
            shown += QStringLiteral("\\t");
        } else if (byte < 0x20 || byte == 0x7f) {
            escaped(byte);
        } else if (byte < 0x80) {
            shown += QLatin1Char(char(byte));
        } else {
            // Qt's decoder replaces what is not UTF-8 without saying where: find each character's
            // length by asking which prefix (of at most four bytes) is valid on its own.
            qsizetype length = 2;
            while (length <= 4 && at + length <= bytes.size() && !QUtf8StringView(bytes.sliced(at, length)).isValidUtf8())
                ++length;
            if (length > 4 || at + length > bytes.size()) {
                escaped(byte);
                ++at;
                continue;
            }
            shown += QUtf8StringView(bytes.sliced(at, length)).toString();
            at += length;
            continue;
        }
        ++at;
    }
    return shown;
}
