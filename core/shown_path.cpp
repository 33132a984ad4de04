#include "core/shown_path.h"

#include <QUtf8StringView>
#include <cctype>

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

QByteArray pathFromShown(const QString &shown)
{
    const QByteArray text = shown.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size());
    const auto hex = [](char c) { return QByteArrayView("0123456789abcdef").indexOf(char(std::tolower(uchar(c)))); };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (c != '\\') {
            bytes += c;
        } else if (next == '\\') {
            bytes += '\\';
            ++at;
        } else if (next == 'n') {
            bytes += '\n';
            ++at;
        } else if (next == 't') {
            bytes += '\t';
            ++at;
        } else if (next == 'x' && at + 3 < text.size() && hex(text[at + 2]) >= 0 && hex(text[at + 3]) >= 0) {
            bytes += char(hex(text[at + 2]) * 16 + hex(text[at + 3]));
            at += 3;
        } else {
            bytes += c;
        }
    }
    return bytes;
}
