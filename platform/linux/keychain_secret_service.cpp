/*
 * Reads a password from the Secret Service over the session bus. A lookup searches by attributes,
 * then opens a session, fetches the secret of the first unlocked item and closes the session
 * again. Calls that need an answer block the calling thread up to the timeout, and any failure
 * ends as an empty result rather than an error.
 */
#include "platform/linux/keychain_secret_service.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <mutex>

namespace SecretService {

namespace {
const QString serviceName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
// A service that hangs must not hold a sign-in scan for good; the next scan asks again.
constexpr int callTimeoutMs = 10000;

using Attributes = QMap<QString, QString>;

// Error replies and timeouts both come back as nothing, so callers only need to check the argument
// count of a real reply.
std::optional<QDBusMessage> call(const QDBusConnection &bus, const QString &path, const QString &interface,
                                 const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName, path, interface, method);
    message.setArguments(arguments);
    message.setInteractiveAuthorizationAllowed(false);
    QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

// qdbus_cast copes with a list still wrapped in a QDBusArgument as well as one already unpacked.
QList<QDBusObjectPath> paths(const QVariant &value)
{
    return qdbus_cast<QList<QDBusObjectPath>>(value);
}

// The secret of an unlocked item, over a plain session: it crosses only the user's own bus.
std::optional<QString> secretOf(const QDBusConnection &bus, const QDBusObjectPath &item)
{
    const auto opened = call(bus, servicePath, serviceInterface, QStringLiteral("OpenSession"),
                             {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    // The two values are the negotiation output, unused for a plain session, and the session's
    // path.
    if (!opened || opened->arguments().size() != 2)
        return std::nullopt;
    const QDBusObjectPath session = opened->arguments().at(1).value<QDBusObjectPath>();
    const auto got = call(bus, item.path(), QStringLiteral("org.freedesktop.Secret.Item"), QStringLiteral("GetSecret"),
                          {QVariant::fromValue(session)});
    QDBusMessage close = QDBusMessage::createMethodCall(serviceName, session.path(),
                                                        QStringLiteral("org.freedesktop.Secret.Session"),
                                                        QStringLiteral("Close"));
    // Sent before the reply is examined, so the session is closed even when GetSecret failed; send
    // does not wait for an answer.
    bus.send(close);
    if (!got || got->arguments().size() != 1)
        return std::nullopt;
    // (o session, ay parameters, ay value, s content type)
    const QDBusArgument secret = got->arguments().at(0).value<QDBusArgument>();
    QDBusObjectPath secretSession;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
    // Fields must be read in the order of the signature, so the unused ones are extracted too.
    secret.beginStructure();
    secret >> secretSession >> parameters >> value >> contentType;
    secret.endStructure();
    return QString::fromUtf8(value);
}
}

Lookup lookup(const Keychain::Item &item)
{
    // QtDBus can only marshal the attribute map once its type is registered, so this must precede
    // the search; call_once keeps concurrent first lookups from racing.
    static std::once_flag registered;
    std::call_once(registered, [] { qDBusRegisterMetaType<Attributes>(); });

    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    // SearchItems answers unlocked and locked items apart and never prompts.
    const Attributes attributes{{QStringLiteral("service"), item.service}, {QStringLiteral("username"), item.account}};
    const auto found = call(bus, servicePath, serviceInterface, QStringLiteral("SearchItems"),
                            {QVariant::fromValue(attributes)});
    if (!found || found->arguments().size() != 2)
        return {};
    const QList<QDBusObjectPath> unlocked = paths(found->arguments().at(0));
    const QList<QDBusObjectPath> locked = paths(found->arguments().at(1));
    // No unlocked and two locked items give lockedOnly true; none of either gives false, the same
    // result as a failed search.
    if (unlocked.isEmpty())
        return {std::nullopt, !locked.isEmpty()};
    // An unlocked match keeps lockedOnly false even if its secret could not be fetched; locked
    // matches beside it are ignored.
    return {secretOf(bus, unlocked.first()), false};
}

}
