// Turning a stored secret into a sign-in summary: pure text work, no disk, no keychain.
#include "status/sign_in.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>

namespace {

// Qt's strict decoder still accepts text without its "=" padding, which the stored form
// always has and the tools that write it reject; so the length is checked first.
std::optional<QByteArray> decodePaddedBase64(const QString &text)
{
    const QByteArray ascii = text.toUtf8();
    // Text of 6 characters leaves a remainder of 2 and is refused; empty text passes and decodes
    // to empty bytes.
    if (ascii.size() % 4 != 0)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(result.decoded);
}

// Text without the prefix comes back unchanged, so calls can be chained. Prefixed text that does
// not decode becomes empty, which parse takes as no sign-in.
QString unwrapped(const QString &text, QLatin1String prefix)
{
    if (!text.startsWith(prefix))
        return text;
    const std::optional<QByteArray> decoded = decodePaddedBase64(text.mid(prefix.size()));
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

std::optional<QString> stringValue(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

}

namespace SignIn {

AgyAuth parse(const QString &stored)
{
    QString text = stored.trimmed();
    text = unwrapped(text, QLatin1String("go-keyring-base64:"));
    // Looked for in what the first call returned, so text wrapped twice opens only with the other
    // prefix outermost.
    text = unwrapped(text, QLatin1String("go-keyring-encoded:"));
    if (text.isEmpty())
        return {};

    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject object = document.object();
    // The token only has to be present: its value is not looked at, and neither is any expiry.
    if (!document.isObject() || !object.contains(QLatin1String("token")))
        return {};

    AgyAuth auth;
    auth.loggedIn = true;
    auth.email = stringValue(object, QStringLiteral("id_token_email"));
    // An empty string still counts as an address here; only a missing or non-string value leads to
    // the token's claims.
    if (!auth.email) {
        if (const std::optional<QString> idToken = stringValue(object, QStringLiteral("id_token"))) {
            const QVariant email = tokenClaims(*idToken).value(QStringLiteral("email"));
            // Unreadable claims come back as an empty map, so the value is invalid and the address
            // stays unset while loggedIn stays true.
            if (email.typeId() == QMetaType::QString)
                auth.email = email.toString();
        }
    }
    auth.plan = stringValue(object, QStringLiteral("tier_display_name"));
    return auth;
}

QVariantMap tokenClaims(const QString &token)
{
    const QStringList pieces = token.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return {};
    QString payload = pieces.at(1);
    // Tokens use the URL-safe alphabet, while the decoder is called with the standard one and
    // stops at foreign characters.
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    // Tokens come without padding, which decodePaddedBase64 insists on: a payload of 10 characters
    // gets two "=" to reach 12.
    while (payload.size() % 4 != 0)
        payload.append(QLatin1Char('='));
    const std::optional<QByteArray> bytes = decodePaddedBase64(payload);
    if (!bytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

}
