#include "platform/linux/keychain_file_store.h"

#include "core/outside_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <sys/stat.h>

namespace {

const QString itemsKey = QStringLiteral("items");
const QString serviceKey = QStringLiteral("service");
const QString accountKey = QStringLiteral("account");
const QString passwordKey = QStringLiteral("password");

// The whole file as an object holding an "items" array; nothing when it is anything else.
std::optional<QJsonObject> load(const QString &file)
{
    const OutsideFile::Read in = OutsideFile::read(file, OutsideFile::smallFileCap);
    if (!in.ok())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(in.bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (!root.value(itemsKey).isArray())
        return std::nullopt;
    return root;
}

bool matches(const QJsonValue &value, const Keychain::Item &item)
{
    const QJsonObject entry = value.toObject();
    return value.isObject() && entry.value(serviceKey) == item.service && entry.value(accountKey) == item.account;
}

}

namespace KeychainFileStore {

bool isKeychain(const QString &file)
{
    return load(file).has_value();
}

std::optional<QString> password(const QString &file, const Keychain::Item &item)
{
    const std::optional<QJsonObject> root = load(file);
    if (!root)
        return std::nullopt;
    for (const QJsonValue &value : root->value(itemsKey).toArray()) {
        if (!matches(value, item))
            continue;
        // The first match decides: if its password is not a string the answer is nothing, even
        // when a later duplicate has one.
        const QJsonValue stored = value.toObject().value(passwordKey);
        return stored.isString() ? std::optional<QString>(stored.toString()) : std::nullopt;
    }
    return std::nullopt;
}

bool setPassword(const QString &file, const Keychain::Item &item, const QString &password)
{
    std::optional<QJsonObject> root = load(file);
    if (!root)
        return false;
    QJsonArray items = root->value(itemsKey).toArray();
    bool found = false;
    // Stops at the first match, the same entry password() reads; later duplicates stay as they
    // are.
    for (qsizetype i = 0; i < items.size() && !found; ++i) {
        if (!matches(items.at(i), item))
            continue;
        // JSON values are copies, so the changed entry goes back into the array and the array into
        // the root. Starting from the old entry keeps its other fields.
        QJsonObject entry = items.at(i).toObject();
        entry.insert(passwordKey, password);
        items.replace(i, entry);
        found = true;
    }
    if (!found) {
        items.append(QJsonObject{{serviceKey, item.service}, {accountKey, item.account}, {passwordKey, password}});
    }
    root->insert(itemsKey, items);

    // The whole file is replaced at once so a reader never sees half of it, and stays private
    // to its owner whatever mode the old file or the umask would give.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The handle is that of QSaveFile's temporary file. Narrowing its mode before the write means
    // the passwords are never in a file others may open.
    if (::fchmod(out.handle(), S_IRUSR | S_IWUSR) != 0) {
        out.cancelWriting();
        return false;
    }
    out.write(QJsonDocument(*root).toJson(QJsonDocument::Compact));
    // commit also fails if the write before it failed, and the old file then stays in place.
    return out.commit();
}

}
