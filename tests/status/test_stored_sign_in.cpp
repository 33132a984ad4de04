// Stored secrets and tokens turned into sign-in summaries.
#include "status/sign_in.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Standard alphabet with padding, the form that follows the go-keyring prefixes. Tokens need the
// other helper.
QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The form used inside tokens: '-' and '_' replace '+' and '/', and the trailing '=' signs are
// left off.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Puts the payload between a fixed first and last piece. Those two are the same for all payloads,
// so the results depend on the middle piece alone.
QString token(const QByteArray &payload)
{
    return QStringLiteral("eyJhbGciOiJSUzI1NiJ9.") + base64Url(payload) + QStringLiteral(".c2lnbmF0dXJl");
}

// An object whose last key is "id_token", after the given members.
QString withIdToken(const QString &members, const QString &idToken)
{
    // Plain joining without escaping: members must hold at least one member and no trailing comma,
    // or the result is not JSON.
    return "{" + members + ",\"id_token\":\"" + idToken + "\"}";
}

// auth(true) means signed in with neither e-mail nor plan known, which differs from auth(true,
// ""), where an empty e-mail was stored.
AgyAuth auth(bool loggedIn, std::optional<QString> email = {}, std::optional<QString> plan = {})
{
    return AgyAuth{loggedIn, std::move(email), std::move(plan)};
}

}

class StoredSignInTest : public QObject {
    Q_OBJECT

private slots:
    // The text is trimmed, unwrapped from its go-keyring form and read as a JSON object, and a
    // "token" key then decides about the sign-in. A failure at any of these steps gives
    // auth(false) with no details.
    void parse_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<AgyAuth>("expected");

        const QByteArray full = R"({"token":{"access":"x"},"id_token_email":"me@example.com","tier_display_name":"Pro"})";
        const AgyAuth fullAuth = auth(true, "me@example.com", "Pro");

        QTest::newRow("plain JSON") << QString::fromUtf8(full) << fullAuth;
        QTest::newRow("white space and line breaks around") << " \n\t" + QString::fromUtf8(full) + "\r\n " << fullAuth;
        QTest::newRow("go-keyring-base64 with a line break") << "go-keyring-base64:" + base64(full) + "\n" << fullAuth;
        QTest::newRow("go-keyring-encoded") << "go-keyring-encoded:" + base64(full) << fullAuth;
        // The base64 prefix is handled first and the encoded one second, once each. In the
        // opposite nesting of the next row, the second prefix is still there when the JSON is
        // read, so the parse fails.
        QTest::newRow("base64 then encoded, nested")
            << "go-keyring-base64:" + base64("go-keyring-encoded:" + base64(full).toLatin1()) << fullAuth;
        QTest::newRow("encoded then base64 is not unwrapped twice")
            << "go-keyring-encoded:" + base64("go-keyring-base64:" + base64(full).toLatin1()) << auth(false);
        // White space is forgiven around the stored text but not within the base64, so decoding
        // has to be strict.
        QTest::newRow("line break inside the base64")
            << "go-keyring-base64:" + base64(full).insert(8, QLatin1Char('\n')) << auth(false);
        // The object has 11 bytes, which makes 16 base64 characters with one '='. Without it 15
        // are left, and these are refused.
        QTest::newRow("base64 without its padding")
            << "go-keyring-base64:" + base64(R"({"token":1})").remove(QLatin1Char('=')) << auth(false);
        QTest::newRow("prefix only") << "go-keyring-base64:" << auth(false);
        // The key has to be present; its value does not matter, so null and false both count as
        // signed in.
        QTest::newRow("token null") << R"({"token":null})" << auth(true);
        QTest::newRow("token false still counts") << R"({"token":false,"x":1})" << auth(true);
        QTest::newRow("no token") << R"({"id_token_email":"me@example.com"})" << auth(false);
        QTest::newRow("empty object") << "{}" << auth(false);
        QTest::newRow("array") << R"([{"token":1}])" << auth(false);
        QTest::newRow("not JSON") << "token=abc" << auth(false);
        QTest::newRow("truncated JSON") << "{\"token\":1,\"id_token_email\":\"a" << auth(false);
        QTest::newRow("empty") << "" << auth(false);
        QTest::newRow("white space only") << " \n " << auth(false);
        QTest::newRow("empty e-mail counts") << R"({"token":1,"id_token_email":""})" << auth(true, "");
        // A detail of the wrong type is dropped by itself and does not undo the sign-in.
        QTest::newRow("plan of the wrong type") << R"({"token":1,"tier_display_name":3})" << auth(true);

        // A second source for the e-mail. It is used when id_token_email is missing or not a
        // string, and a string there takes precedence over it.
        const QString withClaim = token(R"({"email":"claim@example.com","sub":"1"})");
        QTest::newRow("e-mail from id_token when id_token_email is a number")
            << withIdToken(R"("token":1,"id_token_email":7)", withClaim) << auth(true, "claim@example.com");
        QTest::newRow("e-mail from id_token when id_token_email is missing")
            << withIdToken(R"("token":1,"tier_display_name":"Free")", withClaim)
            << auth(true, "claim@example.com", "Free");
        QTest::newRow("id_token_email wins over the claim")
            << withIdToken(R"("token":1,"id_token_email":"own@example.com")", withClaim)
            << auth(true, "own@example.com");
        QTest::newRow("claim that is not a string")
            << withIdToken(R"("token":1)", token(R"({"email":42})")) << auth(true);
        QTest::newRow("unreadable id_token") << R"({"token":1,"id_token":"not-a-jwt"})" << auth(true);
    }

    void parse()
    {
        QFETCH(QString, stored);
        QFETCH(AgyAuth, expected);
        const AgyAuth result = SignIn::parse(stored);
        // Compared field by field, so a failing row names the field that differs.
        QCOMPARE(result.loggedIn, expected.loggedIn);
        QCOMPARE(result.email, expected.email);
        QCOMPARE(result.plan, expected.plan);
    }

    void tokenClaims_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QVariantMap>("claims");

        // 16 bytes: the unpadded piece is 22 characters long and needs "==".
        const QByteArray twoPads = R"({"email":"a@bc"})";
        // Checks the sample itself: 22 % 4 is 2, so the row really needs two pads. A changed
        // sample fails here instead of quietly testing something else.
        QCOMPARE(base64Url(twoPads).size() % 4, 2);
        QTest::newRow("payload needing two pads") << token(twoPads) << QVariantMap{{"email", "a@bc"}};

        // Characters above 0x7e in the payload give '-' and '_' in base64url.
        const QByteArray urlAlphabet = "{\"email\":\"\xc3\xbf\xc3\xbe?>\"}";
        QVERIFY(base64Url(urlAlphabet).contains(QLatin1Char('_')) || base64Url(urlAlphabet).contains(QLatin1Char('-')));
        QTest::newRow("base64url alphabet") << token(urlAlphabet) << QVariantMap{{"email", "\u00ff\u00fe?>"}};

        // Splitting leaves "header" and the payload once empty pieces are gone, so the payload is
        // the second non-empty piece, not the text after the first dot.
        QTest::newRow("empty pieces dropped") << "..header..." + base64Url(twoPads) + ".."
                                              << QVariantMap{{"email", "a@bc"}};
        QTest::newRow("two pieces are enough") << "h." + base64Url(R"({"n":1})") << QVariantMap{{"n", 1}};
        QTest::newRow("one piece") << base64Url(twoPads) << QVariantMap{};
        QTest::newRow("empty") << "" << QVariantMap{};
        QTest::newRow("payload not base64") << "h.@@@@.s" << QVariantMap{};
        // Five characters leave a remainder of 1 after a group of four. One base64 character
        // carries 6 bits, too few for a byte, so no padding can complete it.
        QTest::newRow("payload length that cannot be base64") << "h.abcde.s" << QVariantMap{};
        QTest::newRow("payload is an array") << token("[1,2]") << QVariantMap{};
        QTest::newRow("payload is not JSON") << token("email") << QVariantMap{};
    }

    // All failures give the same empty map, so callers cannot tell a bad token from one without
    // claims.
    void tokenClaims()
    {
        QFETCH(QString, token);
        QFETCH(QVariantMap, claims);
        QCOMPARE(SignIn::tokenClaims(token), claims);
    }
};

QTEST_GUILESS_MAIN(StoredSignInTest)
#include "test_stored_sign_in.moc"
