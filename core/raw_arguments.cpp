#include "core/raw_arguments.h"

#include "core/outside_file.h"

#include <QFile>

namespace RawArguments {

QByteArrayList all()
{
    // /proc has them as the kernel got them.
    const OutsideFile::Read cmdline = OutsideFile::read(QStringLiteral("/proc/self/cmdline"), 1 << 20);
    QByteArrayList words = cmdline.bytes.split('\0');
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    return words;
}

QByteArrayList afterVerb()
{
    return all().mid(2);
}

std::optional<QByteArray> valueOf(const QByteArrayList &words, const QString &option, const QString &value)
{
    const QByteArray name = option.toUtf8();
    const auto reads = [&value](const QByteArray &word) { return QFile::decodeName(word) == value; };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray &word = words.at(i);
        const QByteArray bare = word.startsWith("--") ? word.mid(2) : word.startsWith('-') ? word.mid(1) : QByteArray();
        if (bare == name && i + 1 < words.size() && reads(words.at(i + 1)))
            return words.at(i + 1);
        if (bare.startsWith(name + '=') && reads(bare.mid(name.size() + 1)))
            return bare.mid(name.size() + 1);
    }
    return std::nullopt;
}

}
