#include "ui/theme/symbol_table.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace {

const QHash<QString, SymbolFile> &table()
{
    static const QHash<QString, SymbolFile> entries = [] {
        QHash<QString, SymbolFile> read;
        QFile file(QStringLiteral(":/Symbols/symbols.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return read;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            // Split by hand, not on a pattern: the table is read for the first frame.
            const QStringList fields = line.simplified().split(u' ');
            if (fields.size() < 2)
                continue;
            read.insert(fields[0], {QStringLiteral(":/Symbols/%1.svg").arg(fields[1]),
                                    fields.size() > 2 ? fields[2].toInt() : 0});
        }
        return read;
    }();
    return entries;
}

}

std::optional<SymbolFile> symbolFile(const QString &name)
{
    const auto it = table().constFind(name);
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}

QStringList symbolNames()
{
    QStringList names = table().keys();
    // QHash returns its keys in no fixed order.
    names.sort();
    return names;
}
