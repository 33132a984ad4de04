// Tokens come from the stored sign-in; their payload is whatever the issuer put there.
#include "status/sign_in.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    SignIn::tokenClaims(QString::fromUtf8(bytes));

    // The input as a payload: an object comes back as it went in, anything else as nothing.
    const QString token = QStringLiteral("header.")
        + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".signature");
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QVariantMap expected = document.isObject() ? document.object().toVariantMap() : QVariantMap();
    if (!bytes.isEmpty() && SignIn::tokenClaims(token) != expected)
        std::abort();
    return 0;
}
