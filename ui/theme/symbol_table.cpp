/*
 * Looks up symbol names in a table that is parsed from a text resource on first use and then kept
 * for the life of the process.
 */
#include "ui/theme/symbol_table.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QHash<QString, SymbolFile> &table()
{
    static const QHash<QString, SymbolFile> entries = [] {
        QHash<QString, SymbolFile> read;
        QFile file(QStringLiteral(":/Symbols/symbols.txt"));
        // Without the resource the table stays empty and every lookup gives nullopt.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return read;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = line.split(blanks);
            if (fields.size() < 2)
                continue;
            // A line "a b 90" maps a to :/Symbols/b.svg turned by 90. A missing or non-numeric
            // third field gives 0, and a repeated name keeps its last line.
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
