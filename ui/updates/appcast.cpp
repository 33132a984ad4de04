/*
 * Finds the newest release in a Sparkle appcast, which is RSS with extra version fields.
 * newestRelease() walks the whole feed, has readItem() collect each item, and keeps the one with
 * the highest version that versionParts() can parse. Only the winner's notes are turned into plain
 * text and shortened. The result is either that release or a message saying why there is none.
 */
#include "ui/updates/appcast.h"

#include <QTextDocumentFragment>
#include <QXmlStreamReader>

namespace Appcast {

namespace {
// Names are matched by this namespace, not by prefix, so a feed may bind it to a prefix other than
// "sparkle".
const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

struct Item {
    QString shortVersion; // the version people see: compared with the app's own version string
    QString buildVersion; // used when the feed gives only this one
    QString rawNotes;     // made plain only for the release that is shown
    Release release;
};

// Notes are a few paragraphs; a feed stuffed with more is cut short before any HTML of it is
// laid out, and again as plain text, so the dialog stays readable and the check cheap.
constexpr qsizetype maxRawNotes = 64 * 1024;

QString plainText(const QString &text)
{
    // The cut comes first, so the trimming and the HTML parser see at most 65536 characters.
    const QString trimmed = text.left(maxRawNotes).trimmed();
    // Notes are often HTML; shown as plain text, so nothing in them is fetched or run.
    if (trimmed.contains(QLatin1Char('<')))
        return QTextDocumentFragment::fromHtml(trimmed)
            .toPlainText()
            .remove(QChar::ObjectReplacementCharacter) // where images were
            .trimmed();
    return trimmed;
}

QUrl webPage(const QString &text)
{
    // Strict parsing leaves a malformed address as an empty URL, which then fails the scheme test.
    // Other schemes, such as file, and addresses without a host also come back empty.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    return web && !url.host().isEmpty() ? url : QUrl();
}

void readEnclosure(const QXmlStreamReader &reader, Item &item)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    // Attributes only fill what is still blank, while readItem() assigns elements outright, so a
    // non-empty version element wins whether it stands before or after the enclosure.
    if (item.shortVersion.isEmpty())
        item.shortVersion = attributes.value(sparkleNamespace, QStringLiteral("shortVersionString")).toString().trimmed();
    if (item.buildVersion.isEmpty())
        item.buildVersion = attributes.value(sparkleNamespace, QStringLiteral("version")).toString().trimmed();
}

// Reads one <item> up to its end tag.
Item readItem(QXmlStreamReader &reader)
{
    Item item;
    // Each branch must consume its element up to the end tag. Otherwise the next call would step
    // into that element's children instead of moving to its sibling.
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        // Plain RSS names are accepted only without a namespace, so a title or link from some
        // other extension does not replace the item's own.
        const bool sparkle = reader.namespaceUri() == sparkleNamespace;
        if (sparkle && name == QLatin1String("shortVersionString"))
            item.shortVersion = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (sparkle && name == QLatin1String("version"))
            item.buildVersion = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (reader.namespaceUri().isEmpty() && name == QLatin1String("title"))
            item.release.title = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (reader.namespaceUri().isEmpty() && name == QLatin1String("description"))
            item.rawNotes = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (reader.namespaceUri().isEmpty() && name == QLatin1String("link"))
            item.release.page = webPage(reader.readElementText(QXmlStreamReader::IncludeChildElements));
        else if (reader.namespaceUri().isEmpty() && name == QLatin1String("enclosure")) {
            // The attributes belong to the current start tag, so they are read before skipping
            // moves the reader on.
            readEnclosure(reader, item);
            reader.skipCurrentElement();
        } else
            reader.skipCurrentElement();
    }
    return item;
}
}

std::optional<QList<quint64>> versionParts(const QString &version)
{
    if (version.isEmpty())
        return std::nullopt;
    QList<quint64> parts;
    // "1..2" yields an empty part and "1.2-beta" a part with letters; either makes the whole
    // version unusable.
    for (const QString &part : version.split(QLatin1Char('.'))) {
        // Digits only: toULongLong alone would also take "+1" or " 1".
        if (part.isEmpty() || part.size() > 18
            || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        // At most 18 digits get here, which always fits in 64 bits.
        parts.append(part.toULongLong());
    }
    return parts;
}

int compareVersions(const QString &a, const QString &b)
{
    const QList<quint64> left = versionParts(a).value_or(QList<quint64>());
    const QList<quint64> right = versionParts(b).value_or(QList<quint64>());
    // Missing parts count as 0, so "1.2" equals "1.2.0". Parts compare as numbers, so "1.10" is
    // above "1.9". A version that does not parse has no parts and compares like "0".
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const quint64 l = left.value(i, 0);
        const quint64 r = right.value(i, 0);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

std::variant<Release, QString> newestRelease(const QByteArray &feed)
{
    QXmlStreamReader reader(feed);
    QList<Item> items;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.namespaceUri().isEmpty() && reader.name() == QLatin1String("item"))
            items.append(readItem(reader));
    }
    // An error anywhere rejects the whole feed, even when items before it were read in full.
    if (reader.hasError())
        return QStringLiteral("The update feed could not be read: %1 (line %2).")
            .arg(reader.errorString())
            .arg(reader.lineNumber());
    if (items.isEmpty())
        return QStringLiteral("The update feed lists no releases.");

    // Points into items, which must not grow or shrink from here on.
    const Item *newest = nullptr;
    for (Item &item : items) {
        const QString version = !item.shortVersion.isEmpty() ? item.shortVersion : item.buildVersion;
        if (!versionParts(version))
            continue;
        item.release.version = version;
        // Strictly greater, so of two items with equal versions the one listed first is kept.
        if (!newest || compareVersions(version, newest->release.version) > 0)
            newest = &item;
    }
    if (!newest)
        return QStringLiteral("The update feed names no version for any of its releases.");
    Release release = newest->release;
    release.notes = plainText(newest->rawNotes);
    // Trimmed after the cut so that the ellipsis follows the last word directly and not a space or
    // line break.
    if (release.notes.size() > maxNotes)
        release.notes = release.notes.left(maxNotes).trimmed() + QChar(0x2026);
    return release;
}

}
