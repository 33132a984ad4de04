#include "core/profiles_file.h"

#include "core/outside_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace ProfilesFile {

namespace {

QByteArray unicodeEscape(char16_t unit)
{
    return QByteArray("\\u") + QByteArray::number(unit, 16).rightJustified(4, '0');
}

// Qt's JSON writer can neither sort with " : " nor escape "/", so this one writer is ours.
// It works on UTF-16 units: a surrogate without its partner, which a "\ud800" in a hand-edited
// file reads as, has no UTF-8 form and is written back escaped rather than replaced.
QByteArray quoted(const QString &text)
{
    QByteArray out = "\"";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // Both halves of a pair must be converted together, as neither has a UTF-8 form alone; the
        // extra step of i then passes over the second half.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += QStringView(text).sliced(i, 2).toUtf8();
            ++i;
            continue;
        }
        switch (unit) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'/': out += "\\/"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            // JSON forbids raw control characters below 0x20 inside a string. The common ones have
            // short forms above; the rest are escaped by number.
            if (unit < 0x20 || QChar::isSurrogate(unit))
                out += unicodeEscape(unit);
            else
                out += QStringView(text).sliced(i, 1).toUtf8();
        }
    }
    out += '"';
    return out;
}

// Fixed-width shapes are checked by hand rather than with QRegularExpression: these run on
// every start, and a pattern there maps the PCRE library and its JIT memory (0.3 to 0.5 MB)
// for nothing else. Only ASCII counts, as a pattern's \d and [0-9A-Fa-f] would have it.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

bool isLetterOrDigit(char16_t c)
{
    return isDigit(c) || isLower(c) || (c >= u'A' && c <= u'Z');
}

// In a shape, '9' stands for a digit, 'f' for a hex digit and 'a' for a letter or digit; any
// other character stands for itself.
bool hasShape(QStringView text, QLatin1StringView shape)
{
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char16_t folded = c | 0x20;
        bool fits = false;
        switch (shape[i].toLatin1()) {
        case '9': fits = isDigit(c); break;
        case 'f': fits = isDigit(c) || (folded >= u'a' && folded <= u'f'); break;
        case 'a': fits = isLetterOrDigit(c); break;
        default: fits = c == shape[i].unicode(); break;
        }
        if (!fits)
            return false;
    }
    return true;
}

std::optional<Profile> decodeProfile(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto text = [&](const char *key) -> std::optional<QString> {
        const QJsonValue v = object.value(QLatin1String(key));
        if (!v.isString())
            return std::nullopt;
        return v.toString();
    };
    const auto id = text("id");
    const auto name = text("name");
    const auto color = text("color");
    const auto home = text("home");
    const auto origin = text("origin");
    const auto createdAt = text("createdAt");
    if (!id || !name || !color || !home || !origin || !createdAt)
        return std::nullopt;
    if (!hasShape(*id, QLatin1StringView("ffffffff-ffff-ffff-ffff-ffffffffffff")))
        return std::nullopt;

    Profile profile;
    profile.id = QUuid::fromString(*id);
    profile.name = *name;
    profile.home = *home;
    const auto parsedColor = profileColorFromRaw(*color);
    const auto parsedOrigin = profileOriginFromRaw(*origin);
    const auto parsedCreated = parseDate(*createdAt);
    if (profile.id.isNull() && *id != QUuid().toString(QUuid::WithoutBraces))
        return std::nullopt;
    if (!parsedColor || !parsedOrigin || !parsedCreated)
        return std::nullopt;
    profile.color = *parsedColor;
    profile.origin = *parsedOrigin;
    profile.createdAt = *parsedCreated;

    if (object.contains(QLatin1String("lastLaunched"))) {
        const QJsonValue v = object.value(QLatin1String("lastLaunched"));
        if (v.isNull()) {
            // null is how an absent optional may be spelled by other writers
        } else {
            const auto date = v.isString() ? parseDate(v.toString()) : std::nullopt;
            if (!date)
                return std::nullopt;
            profile.lastLaunched = *date;
        }
    }
    if (object.contains(QLatin1String("barHidden"))) {
        const QJsonValue v = object.value(QLatin1String("barHidden"));
        if (!v.isNull()) {
            if (!v.isBool())
                return std::nullopt;
            profile.barHidden = v.toBool();
        }
    }
    return profile;
}

}

QString formatDate(const QDateTime &date)
{
    // Milliseconds are cut, not rounded, so a time that carries them does not read back equal.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> parseDate(const QString &text)
{
    if (!hasShape(text, QLatin1StringView("9999-99-99T99:99:99Z")))
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate).toUTC();
    // Qt reads "24:00:00" as the next midnight; an internet date-time has hours 00 to 23.
    if (!date.isValid() || formatDate(date) != text)
        return std::nullopt;
    return date;
}

QByteArray encodeProfiles(const QList<Profile> &profiles)
{
    // The loop below would give "[\n]" for an empty list; this form has a blank line between the
    // brackets. It decodes to an empty list, not to a failure.
    if (profiles.isEmpty())
        return "[\n\n]";
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        const Profile &p = profiles.at(i);
        // std::map keeps the keys in ascending byte order.
        std::map<QByteArray, QByteArray> fields;
        fields["id"] = quoted(p.id.toString(QUuid::WithoutBraces).toUpper());
        fields["name"] = quoted(p.name);
        fields["color"] = quoted(rawValue(p.color));
        fields["home"] = quoted(p.home);
        fields["origin"] = quoted(rawValue(p.origin));
        fields["createdAt"] = quoted(formatDate(p.createdAt));
        if (p.lastLaunched)
            fields["lastLaunched"] = quoted(formatDate(*p.lastLaunched));
        if (p.barHidden)
            fields["barHidden"] = *p.barHidden ? "true" : "false";

        out += "  {\n";
        qsizetype n = 0;
        for (const auto &[key, value] : fields) {
            // Keys skip quoted() because they are the plain literals above; one with a quote or
            // backslash would need escaping.
            out += "    \"" + key + "\" : " + value;
            // n counts the fields written so far, so the last one gets no comma, however many
            // optional fields are present: with six fields, the first five end in ",\n".
            out += (++n < qsizetype(fields.size())) ? ",\n" : "\n";
        }
        out += (i + 1 < profiles.size()) ? "  },\n" : "  }\n";
    }
    out += "]";
    return out;
}

std::optional<QList<Profile>> decodeProfiles(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Empty input fails here as well, so a file of zero bytes is unreadable rather than a list
    // without profiles.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Profile> profiles;
    for (const QJsonValue &value : document.array()) {
        const auto profile = decodeProfile(value);
        if (!profile)
            return std::nullopt;
        profiles.append(*profile);
    }
    return profiles;
}

QList<Profile> salvage(const QString &filePath)
{
    const OutsideFile::Read file = OutsideFile::read(filePath, OutsideFile::largeFileCap);
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    QList<Profile> profiles;
    for (const QJsonValue &value : document.array())
        if (const auto profile = decodeProfile(value))
            profiles.append(*profile);
    return profiles;
}

ReadResult read(const QString &filePath)
{
    const OutsideFile::Read file = OutsideFile::read(filePath, OutsideFile::largeFileCap);
    if (file.status == OutsideFile::Status::missing)
        return {ReadStatus::missing, {}};
    const auto decoded = file.ok() ? decodeProfiles(file.bytes) : std::nullopt;
    if (!decoded)
        return {ReadStatus::unreadable, {}};
    return {ReadStatus::ok, *decoded};
}

bool write(const QString &filePath, const QList<Profile> &profiles)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Private whatever the old file's mode or the umask: it names every profile's home, and a
    // home of 0755 would show it to every local account.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = encodeProfiles(profiles);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int removeStaleCopies(const QString &filePath)
{
    const QFileInfo file(filePath);
    // The writer's copy takes the file's name and six letters or digits. A name of six
    // lower-case letters is left alone: "profiles.json.backup" is more likely a person's.
    // Checked by hand, not by a name filter or pattern: those compile a regular expression
    // on every start.
    const auto isCopySuffix = [](QStringView suffix) {
        return hasShape(suffix, QLatin1StringView(".aaaaaa"))
               && !std::all_of(suffix.cbegin() + 1, suffix.cend(), [](QChar c) { return isLower(c.unicode()); });
    };
    int removed = 0;
    const QDir folder = file.dir();
    const QString prefix = file.fileName();
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        if (!name.startsWith(prefix) || !isCopySuffix(QStringView(name).sliced(prefix.size())))
            continue;
        if (entry.isSymLink() || !entry.isFile() || entry.ownerId() != ::getuid())
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

QString moveAside(const QString &filePath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = filePath + QStringLiteral(".unreadable-") + stamp;
    // The stamp is exact only to the second, so a second move within it takes "-2", then "-3". A
    // free name is needed because QFile::rename does not overwrite an existing file.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = filePath + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(filePath, target) ? target : QString();
}

}
