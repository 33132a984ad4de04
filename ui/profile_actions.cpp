/*
 * Carries the views' requests to the profile store. A call typically turns its id into a fresh
 * copy of the profile through find and passes that copy to the store, or edits a field and hands
 * the copy to update. The store is held by a QPointer, so it may be missing, and calls then do
 * nothing or give a default. Creation is asynchronous: create returns a ticket at once, a watcher
 * waits for the store's future, and creationFinished is emitted before openCreated opens the
 * result.
 */
#include "ui/profile_actions.h"

#include "build_settings.h"
#include "core/paths.h"
#include "core/profile_error.h"
#include "core/profile_name.h"
#include "homes/profile_home.h"
#include "launch/terminal_app.h"
#include "ui/profile_texts.h"
#include "ui/store_singleton.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QJSEngine>
#include <QUrl>

namespace {

std::optional<QString> folderOrNone(const QString &folder)
{
    return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

QStringList namesOf(const QList<Profile> &profiles)
{
    QStringList names;
    for (const Profile &p : profiles)
        names.append(p.name);
    return names;
}

// Turns a finished creation into the text for creationFinished, empty on success. Waiting on the
// future rethrows the exception the task stored, so the catch blocks are where a failure is found;
// the last one keeps unknown types from escaping into the event loop.
QString describe(const QFuture<void> &future)
{
    try {
        QFuture<void>(future).waitForFinished();
    } catch (const ProfileError &error) {
        return error.description();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Couldn't set up the profile.");
    }
    return {};
}

}

ProfileActions::ProfileActions(ProfileStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (store)
        connect(store, &ProfileStore::terminalChanged, this, &ProfileActions::terminalNameChanged);
}

ProfileActions *ProfileActions::create(QQmlEngine *, QJSEngine *)
{
    // One per engine, owned by it; all of them act on the one store.
    return new ProfileActions(StoreSingleton::instance());
}

QString ProfileActions::terminalName() const
{
    // A missing store and a raw value that fromRaw does not know both end in the default terminal.
    const auto terminal = m_store ? Terminal::fromRaw(m_store->terminal()) : std::nullopt;
    return Terminal::displayName(terminal.value_or(TerminalApp::terminal));
}

QStringList ProfileActions::colors()
{
    QStringList raw;
    for (const ProfileColor color : allProfileColors())
        raw.append(rawValue(color));
    return raw;
}

bool ProfileActions::canGetAntigravity()
{
    // Tests the first character alone: an empty build setting means there is no address to open.
    return *BuildSettings::antigravityDownload != '\0';
}

// Text that is no valid UUID parses to a null id and finds nothing. A result also proves that
// m_store is set, so callers use the store without a second check once they have a profile; keep
// that when changing this.
std::optional<Profile> ProfileActions::find(const QString &profileId) const
{
    const QUuid id(profileId);
    if (!m_store || id.isNull())
        return std::nullopt;
    return m_store->profileWithId(id);
}

void ProfileActions::openApp(const QString &profileId)
{
    if (const auto p = find(profileId))
        m_store->open(*p, AntigravityDesktop::Kind::app);
}

void ProfileActions::openIde(const QString &profileId)
{
    if (const auto p = find(profileId))
        m_store->open(*p, AntigravityDesktop::Kind::ide);
}

void ProfileActions::openAgy(const QString &profileId, const QString &folder)
{
    if (const auto p = find(profileId))
        m_store->openAgy(*p, folderOrNone(folder));
}

void ProfileActions::openDefault(const QString &profileId)
{
    // Checked here because the store is asked before find has run.
    if (!m_store)
        return;
    if (m_store->desktopInstalled())
        openApp(profileId);
    else
        openAgy(profileId);
}

void ProfileActions::quitApp(const QString &profileId)
{
    const auto p = find(profileId);
    if (!p || m_store->demo())
        return;
    // AntigravityDesktop is called directly, past the store, so demo mode is ruled out above and
    // the store is then asked to refresh what is running.
    AntigravityDesktop::quit(*p, AntigravityDesktop::Kind::app);
    m_store->refreshRunningSoon();
}

void ProfileActions::select(const QString &profileId)
{
    // A null or malformed id clears the selection.
    if (m_store)
        m_store->setSelection(QUuid(profileId).isNull() ? std::nullopt : std::optional<QUuid>(QUuid(profileId)));
}

void ProfileActions::toggleBarHidden(const QString &profileId)
{
    auto p = find(profileId);
    if (!p)
        return;
    // Showing again clears the field rather than storing false.
    if (p->barHidden.value_or(false))
        p->barHidden.reset();
    else
        p->barHidden = true;
    m_store->update(*p);
}

void ProfileActions::setColor(const QString &profileId, const QString &color)
{
    auto p = find(profileId);
    // An unknown colour is refused and the stored one stays; create falls back to coral instead.
    const auto chosen = profileColorFromRaw(color);
    if (!p || !chosen)
        return;
    p->color = *chosen;
    m_store->update(*p);
}

void ProfileActions::remove(const QString &profileId, bool moveToTrash)
{
    if (const auto p = find(profileId))
        m_store->remove(*p, moveToTrash);
}

void ProfileActions::signOut(const QString &profileId)
{
    if (const auto p = find(profileId))
        m_store->signOut(*p);
}

void ProfileActions::share(const QString &profileId)
{
    const auto p = find(profileId);
    // The order matters: p is tested first, since m_store may be null when nothing was found.
    if (!p || p->isMain() || m_store->demo())
        return;
    ProfileHome::linkShared(p->home);
    m_store->refresh();
}

QStringList ProfileActions::sharedItems(const QString &profileId) const
{
    const auto p = find(profileId);
    if (!p)
        return {};
    // Demo mode gives a fixed list, so the profile's home is not consulted.
    if (m_store->demo())
        return {QStringLiteral("GEMINI.md"), QStringLiteral("skills"), QStringLiteral("mcp_config.json"),
                QStringLiteral("plugins"), QStringLiteral("hooks.json")};
    return ProfileHome::sharedItems(p->home);
}

void ProfileActions::copyCommand(const QString &profileId, const QString &folder)
{
    const auto p = find(profileId);
    if (!p)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(Terminal::agyCommand(p->home, folderOrNone(folder)));
}

void ProfileActions::refresh()
{
    if (m_store)
        m_store->refresh();
}

void ProfileActions::getAntigravity()
{
    if (canGetAntigravity())
        QDesktopServices::openUrl(QUrl(QString::fromUtf8(BuildSettings::antigravityDownload)));
}

QString ProfileActions::displayPath(const QString &path) const
{
    return ProfileTexts::displayPath(path);
}

QString ProfileActions::deleteMessage(const QString &home) const
{
    return ProfileTexts::deleteMessage(home);
}

QUrl ProfileActions::fileUrl(const QString &path) const
{
    return QUrl::fromLocalFile(path);
}

QString ProfileActions::localPath(const QUrl &url) const
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QString ProfileActions::validationMessage(const QString &name) const
{
    if (name.isEmpty() || !m_store)
        return {};
    // Checks the name against those of all stored profiles.
    return validateProfileName(name, namesOf(m_store->profiles())).value_or(QString());
}

QString ProfileActions::nextColor() const
{
    QList<ProfileColor> used;
    if (m_store)
        for (const Profile &p : m_store->profiles())
            used.append(p.color);
    // The leading :: picks the free function; without it the name would mean this method, which
    // takes no argument.
    return rawValue(::nextColor(used));
}

QString ProfileActions::badgeLetter(const QString &name) const
{
    return ProfileTexts::badgeLetter(name);
}

QString ProfileActions::homeFor(const QString &name) const
{
    return ProfileTexts::displayPath(ProfileHome::path(name));
}

int ProfileActions::create(const QString &name, const QString &color, bool share, bool shellShortcut)
{
    const int ticket = ++m_lastTicket;
    if (!m_store) {
        // Queued, so the caller has the returned ticket before the signal arrives; a direct emit
        // would come while create is still running.
        QMetaObject::invokeMethod(this, [this, ticket] { emit creationFinished(ticket, QStringLiteral("Couldn't set up the profile.")); },
                                  Qt::QueuedConnection);
        return ticket;
    }
    const NewProfile spec{name, profileColorFromRaw(color).value_or(ProfileColor::coral), share, shellShortcut};
    // Owned by this long-lived object, not by the sheet: closing the sheet does not stop it.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, ticket] {
        // The watcher is still emitting, so it is deleted later from the event loop, not here.
        watcher->deleteLater();
        const QString error = describe(watcher->future());
        // The sheet closes first, then the new profile opens.
        emit creationFinished(ticket, error);
        if (error.isEmpty())
            openCreated();
    });
    // Set after connecting, so a future that is already finished is still reported.
    watcher->setFuture(m_store->create(spec));
    return ticket;
}

// The store selects the profile it made; open it so the person can sign in right away.
void ProfileActions::openCreated()
{
    if (!m_store || m_store->demo())
        return;
    if (const auto p = m_store->selectedProfile()) {
        if (m_store->desktopInstalled())
            m_store->open(*p, AntigravityDesktop::Kind::app);
        else
            m_store->openAgy(*p, std::nullopt);
    }
}
