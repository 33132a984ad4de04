/*
 * Fetches the update feed over HTTP, picks its newest release and keeps one outcome (status,
 * message, release) for the interface to show while presenting is on. check() runs at most one
 * request at a time; the reply's signals lead to take(), which gathers the body up to a size cap,
 * and to finish(), which turns the result into an outcome. m_userInitiated decides whether that
 * outcome is shown whatever it is, and it can change mid-request: a user's check takes over a
 * silent one, and dismiss() makes a shown one silent again.
 */
#include "ui/updates/update_controller.h"

#include "build_settings.h"
#include "core/preference_store.h"

#include <QDesktopServices>
#include <QJSEngine>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

QString seconds(int milliseconds)
{
    return QString::number(milliseconds / 1000.0);
}
}

UpdateController::Options UpdateController::defaultOptions()
{
    Options options;
    options.feed = QUrl(QString::fromUtf8(BuildSettings::updateFeed));
    options.currentVersion = QString::fromUtf8(BuildSettings::version);
    return options;
}

UpdateController::UpdateController(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    m_automatic = PreferenceStore::current().read(PreferenceKeys::automaticUpdates);
    // The deadline covers the whole exchange and is not restarted by arriving data, so a server
    // that trickles bytes cannot hold a check open.
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(m_options.timeout);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply) {
            // abort() makes the reply emit finished, so the flag has to be set first for finish()
            // to report a timeout.
            m_timedOut = true;
            m_reply->abort();
        }
    });
    m_daily.setInterval(m_options.interval);
    // The timer keeps running while automatic checks are off and the setting is read when it
    // fires, so switching them on needs no restart.
    connect(&m_daily, &QTimer::timeout, this, [this] {
        if (m_automatic)
            checkInBackground();
    });
}

UpdateController::~UpdateController()
{
    // finish() and take() use the members, so a reply still running must lose its connections
    // before those members are destroyed.
    if (m_reply)
        m_reply->disconnect(this);
}

void UpdateController::start()
{
    if (!m_options.scheduled || !configured())
        return;
    QTimer::singleShot(m_options.launchDelay, this, [this] {
        if (m_automatic)
            checkInBackground();
    });
    m_daily.start();
}

void UpdateController::setAutomatic(bool on)
{
    if (m_automatic == on)
        return;
    m_automatic = on;
    PreferenceStore::current().setValue(PreferenceKeys::automaticUpdates, on);
    emit automaticChanged();
}

QUrl UpdateController::downloadPage() const
{
    if (!m_release.page.isEmpty())
        return m_release.page;
    return QUrl(QString::fromUtf8(BuildSettings::downloadSite));
}

void UpdateController::checkNow()
{
    check(true);
}

void UpdateController::checkInBackground()
{
    check(false);
}

void UpdateController::check(bool userInitiated)
{
    // A result on screen stays as the user sees it until answered.
    if (!userInitiated && m_presenting && !m_reply)
        return;
    // A second check starts no new request: the running one serves both callers and emits
    // checkFinished once.
    if (m_reply) {
        // A user's check during a background one takes it over and shows its progress.
        if (userInitiated && !m_userInitiated) {
            m_userInitiated = true;
            setPresenting(true);
        }
        return;
    }
    m_userInitiated = userInitiated;
    if (!configured()) {
        if (userInitiated) {
            setOutcome(Status::NotSetUp, QStringLiteral("This build of Tandrel has no update feed."));
            setPresenting(true);
        }
        emit checkFinished();
        return;
    }

    QNetworkRequest request(m_options.feed);
    // Following a redirect to another host would let whoever runs it answer for us.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A packed answer may unpack to far more than it weighs: Qt stops unpacking at the cap.
    request.setDecompressedSafetyCheckThreshold(m_options.maxFeedBytes);
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    // These still hold what the last check found; a stale flag would make finish() report a good
    // answer as timed out or too large.
    m_timedOut = false;
    m_tooLarge = false;
    m_body.clear();
    m_reply = m_network->get(request);
    // The body is taken as it arrives and the check ends as soon as it passes the cap, so
    // an endless or huge answer costs no more than the cap in memory and time.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this, reply = m_reply.data()] {
        // A missing Content-Length reads as 0 and passes here, and take() then counts the real
        // bytes. A declared length equal to the cap is allowed.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_options.maxFeedBytes) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this, reply = m_reply.data()] { take(reply); });
    connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data()] { finish(reply); });
    m_deadline.start();
    // The outcome is set before presenting, so whoever reacts to presentingChanged finds Checking
    // and not the previous result.
    setOutcome(Status::Checking, {});
    if (userInitiated)
        setPresenting(true);
}

void UpdateController::take(QNetworkReply *reply)
{
    if (m_tooLarge)
        return;
    // Asks for one byte more than the cap has room for: with a cap of 1048576 and 1048000 bytes
    // held, it reads at most 577. A total of 1048577 then proves the feed too large, while exactly
    // 1048576 passes. The body is within the cap at this point, so the count is at least 1.
    m_body += reply->read(m_options.maxFeedBytes + 1 - m_body.size());
    if (m_body.size() > m_options.maxFeedBytes) {
        m_tooLarge = true;
        m_body.clear();
        reply->abort();
    }
}

// Qt ends a packed answer that unpacks past the threshold with an error of its own, after
// a 2xx status: that is the feed's size, not the server's answer.
bool UpdateController::unpackedTooLarge(QNetworkReply *reply, int status)
{
    return status >= 200 && status < 300 && reply->error() == QNetworkReply::UnknownContentError
           && !reply->rawHeader("Content-Encoding").isEmpty();
}

void UpdateController::finish(QNetworkReply *reply)
{
    take(reply); // what came with the end
    reply->deleteLater();
    m_reply = nullptr;
    m_deadline.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The order of these tests matters. An abort leaves a cancellation error on the reply, so both
    // flags come before any look at error(). A refused redirect also carries a 3xx status, so it
    // comes before the status test. A status of 0 means that no HTTP answer arrived, and the error
    // text is used instead.
    if (m_tooLarge) {
        setOutcome(Status::Failed, QStringLiteral("The update feed is larger than %1, more than any feed needs; "
                                                  "Tandrel stopped reading it.")
                                       .arg(QLocale::c().formattedDataSize(m_options.maxFeedBytes, 0)));
    } else if (m_timedOut) {
        setOutcome(Status::Failed,
                   QStringLiteral("The update server did not answer within %1 seconds.").arg(seconds(m_options.timeout)));
    } else if (unpackedTooLarge(reply, status)) {
        setOutcome(Status::Failed, QStringLiteral("The update feed is larger than %1 once unpacked; Tandrel stopped reading it.")
                                       .arg(QLocale::c().formattedDataSize(m_options.maxFeedBytes, 0)));
    } else if (reply->error() == QNetworkReply::InsecureRedirectError) {
        const QUrl target = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        setOutcome(Status::Failed, QStringLiteral("The update feed sent Tandrel to another server (%1), which it does not follow.")
                                       .arg(target.host().isEmpty() ? target.toString() : target.host()));
    } else if (status >= 300 || (reply->error() != QNetworkReply::NoError && status != 0)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        setOutcome(Status::Failed, QStringLiteral("The update server answered %1%2.")
                                       .arg(status)
                                       .arg(reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
    } else if (reply->error() != QNetworkReply::NoError) {
        setOutcome(Status::Failed, QStringLiteral("The update server could not be reached: %1.").arg(reply->errorString()));
    } else {
        const auto newest = Appcast::newestRelease(std::exchange(m_body, {}));
        if (const auto *problem = std::get_if<QString>(&newest))
            setOutcome(Status::Failed, *problem);
        else if (const auto &release = std::get<Appcast::Release>(newest);
                 Appcast::compareVersions(release.version, m_options.currentVersion) > 0)
            setOutcome(Status::Available, {}, release);
        else
            setOutcome(Status::UpToDate,
                       QStringLiteral("Tandrel %1 is the newest version available.").arg(m_options.currentVersion));
    }

    // A background check speaks only of a release the user has not chosen to skip.
    if (!m_userInitiated) {
        // The stored value is parsed first because compareVersions() needs valid versions and the
        // user may not have skipped any. With "1.4" skipped, a release "1.4.0" compares equal and
        // stays silent, while "1.4.1" is shown.
        const bool worthTelling = m_status == Status::Available
                                  && !(Appcast::versionParts(skippedVersion())
                                       && Appcast::compareVersions(m_release.version, skippedVersion()) == 0);
        if (worthTelling)
            setPresenting(true);
        else if (!m_presenting)
            setOutcome(Status::Idle, {});
    }
    emit checkFinished();
}

// All three change together, so a failed check also drops a release found earlier. The signal goes
// out even when the status is the same, as the message or release may differ.
void UpdateController::setOutcome(Status status, const QString &message, const Appcast::Release &release)
{
    m_status = status;
    m_message = message;
    m_release = release;
    emit statusChanged();
}

void UpdateController::setPresenting(bool on)
{
    if (m_presenting == on)
        return;
    m_presenting = on;
    emit presentingChanged();
}

QString UpdateController::skippedVersion() const
{
    return PreferenceStore::current().value(PreferenceKeys::skippedVersion).toString();
}

void UpdateController::download()
{
    // Taken before dismiss(), which can clear m_release and its page with it.
    const QUrl page = downloadPage();
    if (page.isValid() && !page.isEmpty())
        QDesktopServices::openUrl(page);
    dismiss();
}

void UpdateController::skipThisVersion()
{
    // Has to come before dismiss() for the same reason. An outcome without a release leaves an
    // earlier skipped version in place.
    if (!m_release.version.isEmpty())
        PreferenceStore::current().setValue(PreferenceKeys::skippedVersion, m_release.version);
    dismiss();
}

void UpdateController::dismiss()
{
    // A check still under way goes on silently, as a background check would.
    m_userInitiated = false;
    // Presenting ends first, so the window is hidden before the outcome is emptied.
    setPresenting(false);
    if (!m_reply)
        setOutcome(Status::Idle, {});
}
