#include "ui/profiles/view_texts.h"

#include "core/paths.h"

#include "launch/terminal_app.h"
#include "ui/common/store_singleton.h"
#include "ui/common/profile_texts.h"

#include <QFileInfo>

ViewTexts::ViewTexts(ProfileStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (store)
        connect(store, &ProfileStore::terminalChanged, this, &ViewTexts::terminalNameChanged);
}

ViewTexts *ViewTexts::create(QQmlEngine *, QJSEngine *)
{
    // One per engine, owned by it; all of them follow the one store.
    return new ViewTexts(StoreSingleton::instance());
}

QString ViewTexts::terminalName() const
{
    // A missing store and a stored value that fromRaw() does not recognise both end at
    // TerminalApp::terminal, so there is always a name to show.
    const auto terminal = m_store ? Terminal::fromRaw(m_store->terminal()) : std::nullopt;
    return Terminal::displayName(terminal.value_or(TerminalApp::terminal));
}

QStringList ViewTexts::colors()
{
    QStringList raw;
    for (const ProfileColor color : allProfileColors())
        raw.append(rawValue(color));
    return raw;
}

QString ViewTexts::colorName(const QString &raw)
{
    // front() must not be called on an empty string; no colour stays an empty text.
    if (raw.isEmpty())
        return raw;
    return raw.front().toUpper() + raw.mid(1);
}

QString ViewTexts::displayPath(const QString &path)
{
    return ProfileTexts::displayPath(path);
}

QString ViewTexts::deleteMessage(const QString &home)
{
    return ProfileTexts::deleteMessage(home);
}

QString ViewTexts::realHome()
{
    return Paths::realHome();
}

QUrl ViewTexts::fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

QString ViewTexts::parentFolder(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QString ViewTexts::localPath(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}
