#include "ui/profiles/profile_actions.h"

#include "build_settings.h"
#include "launch/terminal_app.h"
#include "ui/common/profile_lookup.h"
#include "ui/common/store_singleton.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <QUrl>

namespace {

std::optional<QString> folderOrNone(const QString &folder)
{
    return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

}

ProfileActions::ProfileActions(ProfileStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

ProfileActions *ProfileActions::create(QQmlEngine *, QJSEngine *)
{
    // One per engine, owned by it; all of them act on the one store.
    return new ProfileActions(StoreSingleton::instance());
}

bool ProfileActions::canGetAntigravity()
{
    // A zero first character means an empty build setting, so there is nothing to download and
    // getAntigravity does nothing.
    return *BuildSettings::antigravityDownload != '\0';
}

std::optional<Profile> ProfileActions::find(const QString &profileId) const
{
    // Callers use m_store unchecked once this returns a profile, so the lookup has to return none
    // when the store is missing.
    return profileForId(m_store, profileId);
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

void ProfileActions::openIdeIn(const QString &profileId, const QString &folder)
{
    if (const auto p = find(profileId); p && !folder.isEmpty())
        m_store->openFolder(*p, AntigravityDesktop::Kind::ide, folder);
}

void ProfileActions::openAgy(const QString &profileId, const QString &folder)
{
    if (const auto p = find(profileId))
        m_store->openAgy(*p, folder.isEmpty() ? std::nullopt : std::optional(QFile::encodeName(folder)));
}

void ProfileActions::openDefault(const QString &profileId, const QString &folder)
{
    if (const auto p = find(profileId))
        m_store->openDefault(*p, folderOrNone(folder));
}

void ProfileActions::quitApp(const QString &profileId)
{
    if (const auto p = find(profileId))
        m_store->quitApp(*p);
}

void ProfileActions::select(const QString &profileId)
{
    // QUuid turns malformed text into a null id, so empty or broken text clears the selection
    // instead of selecting something unknown.
    if (m_store)
        m_store->setSelection(QUuid(profileId).isNull() ? std::nullopt : std::optional<QUuid>(QUuid(profileId)));
}

void ProfileActions::toggleBarHidden(const QString &profileId)
{
    if (const auto p = find(profileId))
        m_store->toggleBarHidden(*p);
}

void ProfileActions::setColor(const QString &profileId, const QString &color)
{
    // find returns a copy: the new colour reaches the store only through update, and an unknown
    // colour name leaves the profile as it was.
    auto p = find(profileId);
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
    if (const auto p = find(profileId))
        m_store->linkShared(*p);
}

QStringList ProfileActions::sharedItems(const QString &profileId) const
{
    const auto p = find(profileId);
    // An unknown id gives an empty list, not an error.
    return p ? m_store->sharedItems(*p) : QStringList();
}

void ProfileActions::pinFolder(const QString &profileId, const QString &folder)
{
    if (const auto p = find(profileId); p && m_store)
        m_store->pinFolder(*p, folder);
}

void ProfileActions::unpinFolder(const QString &folder)
{
    // Takes no profile id: the folder alone tells the store what to unpin.
    if (m_store)
        m_store->unpinFolder(folder);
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

