#include "ui/common/profile_texts.h"

#include "core/paths.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace ProfileTexts {

namespace {
// Shared by runningSummary and barTooltip; accountLine joins with its own, wider spacing.
const QString separator = QStringLiteral(" · ");
}

QString signInName(SignIn state)
{
    // There is no default, so a compiler can warn when SignIn gains a value; the return after the
    // switch covers a value outside the enum.
    switch (state) {
    case SignIn::unread: return QStringLiteral("unread");
    case SignIn::signedIn: return QStringLiteral("signedIn");
    case SignIn::signedOut: return QStringLiteral("signedOut");
    }
    return {};
}

QString badgeLetter(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // One visible character can take several QChars: an "e" with a combining accent takes two, and
    // cutting after the first would drop the accent. Upper-casing can lengthen the result, as "ß"
    // becomes "SS".
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

QString displayPath(const QString &path)
{
    const QString home = Paths::realHome();
    // Only a whole leading folder is the home: /home/al must not shorten /home/alex.
    if (path == home)
        return QStringLiteral("~");
    // With home /home/al, the path /home/al/work keeps its text from index 8 on, "/work", and
    // becomes "~/work". Without the empty check, an unknown home would match every absolute path
    // and turn /etc into "~/etc".
    if (!home.isEmpty() && path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString chipText(const std::optional<AgyAuth> &auth)
{
    switch (ProfileState::signInOf(auth)) {
    case SignIn::unread: return {};
    // The plan stands in for the state, so "Signed in" appears only when the record names no plan.
    case SignIn::signedIn: return auth->plan.value_or(QStringLiteral("Signed in"));
    case SignIn::signedOut: return QStringLiteral("Not signed in");
    }
    return {};
}

QString accountLine(const std::optional<AgyAuth> &auth)
{
    switch (ProfileState::signInOf(auth)) {
    case SignIn::unread:
        return QStringLiteral(" ");
    case SignIn::signedIn: {
        // Only the parts the record holds are joined, so an e-mail without a plan gets no dangling
        // separator; with neither, the line falls back to "Signed in".
        QStringList known;
        if (auth->email)
            known.append(*auth->email);
        if (auth->plan)
            known.append(*auth->plan);
        const QString line = known.join(QStringLiteral("  ·  "));
        return line.isEmpty() ? QStringLiteral("Signed in") : line;
    }
    case SignIn::signedOut:
        return QStringLiteral("Not signed in yet. Sign in once, in agy or the app, and it stays signed in.");
    }
    return {};
}

QString accountStatus(const std::optional<AgyAuth> &auth)
{
    switch (ProfileState::signInOf(auth)) {
    case SignIn::unread: return QStringLiteral("…");
    case SignIn::signedIn: return auth->plan.value_or(QStringLiteral("Signed in"));
    case SignIn::signedOut: return QStringLiteral("Not signed in");
    }
    return {};
}

QString runningSummary(bool desktopOpen, bool ideOpen, int sessions)
{
    // Parts keep this fixed order: an open IDE with 3 sessions gives "IDE open · 3 in terminal",
    // and nothing running gives an empty string.
    QStringList parts;
    if (desktopOpen)
        parts.append(QStringLiteral("App open"));
    if (ideOpen)
        parts.append(QStringLiteral("IDE open"));
    if (sessions > 0)
        parts.append(QStringLiteral("%1 in terminal").arg(sessions));
    return parts.join(separator);
}

QString accessibleName(const QString &name, const std::optional<AgyAuth> &auth, bool desktopOpen, bool ideOpen,
                       int sessions, bool keyringLocked)
{
    QStringList parts{name};
    if (keyringLocked)
        parts.append(keyringLockedShort());
    else if (ProfileState::signInOf(auth) == SignIn::signedIn && auth->email)
        parts.append(*auth->email);
    if (const QString chip = chipText(auth); !keyringLocked && !chip.isEmpty())
        parts.append(chip);
    if (desktopOpen)
        parts.append(QStringLiteral("app open"));
    if (ideOpen)
        parts.append(QStringLiteral("IDE open"));
    if (sessions == 1)
        parts.append(QStringLiteral("1 agy session running"));
    else if (sessions > 1)
        parts.append(QStringLiteral("%1 agy sessions running").arg(sessions));
    return parts.join(QStringLiteral(", "));
}

QString sessionTooltip(int sessions)
{
    return sessions >= 2 ? QStringLiteral("%1 agy sessions running").arg(sessions) : QString();
}

QString agyStatus(int sessions, SignIn state)
{
    // Running sessions win over the sign-in state: one session shows "Running" even when signed
    // out, and "Ready" needs a count of zero.
    if (sessions == 1)
        return QStringLiteral("Running");
    if (sessions >= 2)
        return QStringLiteral("%1 running").arg(sessions);
    return state == SignIn::signedIn ? QStringLiteral("Ready") : QString();
}

QString sessionFolder(const SessionScan::Session &session)
{
    // Tested first, so the removed suffix never follows an unknown folder.
    if (session.folder.isEmpty())
        return QStringLiteral("Folder unknown");
    return displayPath(session.folder) + (session.folderRemoved ? QStringLiteral(" (folder removed)") : QString());
}

QString moreSessions(int sessions)
{
    // With 3 folders listed, 5 sessions give "+2 more" and exactly 3 give an empty string.
    return sessions > shownSessionFolders ? QStringLiteral("+%1 more").arg(sessions - shownSessionFolders) : QString();
}

QString sessionFoldersTooltip(const QList<SessionScan::Session> &sessions)
{
    // Takes the sessions in the order given and without the card's limit, so oldest first is up to
    // the caller's list.
    QStringList lines;
    for (const SessionScan::Session &session : sessions)
        lines.append(sessionFolder(session));
    return lines.join(QLatin1Char('\n'));
}

QString pinnedFolder(const QString &folder, bool gone)
{
    return displayPath(folder) + (gone ? QStringLiteral(" (folder gone)") : QString());
}

QString sameAccountNote(const QStringList &otherProfiles)
{
    if (otherProfiles.isEmpty())
        return {};
    // The last name is set apart for the " and ": A, B and C become "A, B and C are", two names
    // get no comma, and a single name skips the join and takes " is".
    QString names = otherProfiles.last();
    if (otherProfiles.size() > 1)
        names = QStringList(otherProfiles.cbegin(), otherProfiles.cend() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names;
    return names + (otherProfiles.size() > 1 ? QStringLiteral(" are") : QStringLiteral(" is"))
        + QStringLiteral(" signed in as this account too.");
}

QString pinnedToNote(const QString &pinnedTo)
{
    return QStringLiteral("pinned to ") + pinnedTo;
}

QString pinnedToTooltip(const QString &profile, const QString &pinnedTo)
{
    return QStringLiteral("This folder is pinned to %2, but this agy runs as %1. Quit it and start agy there again "
                          "(plain agy in the folder runs as %2), or unpin the folder.")
        .arg(profile, pinnedTo);
}

QString wrongAccountMark(const QString &profile, const QList<ProfileState::PinMismatch> &mismatches)
{
    QStringList lines;
    for (const ProfileState::PinMismatch &mismatch : mismatches)
        lines.append(QStringLiteral("agy runs as %1 in %2, pinned to %3")
                         .arg(profile, sessionFolder(mismatch.session), mismatch.pinnedToName));
    return lines.join(QLatin1Char('\n'));
}

QString wrongAccountSummary(const QString &pinnedTo)
{
    return QStringLiteral("agy in a folder pinned to ") + pinnedTo;
}

QString wrongAccountBody(const QString &profile, const ProfileState::PinMismatch &mismatch)
{
    return QStringLiteral("%1 is pinned to %2, but agy there runs as %3. Quit it and start agy there again, "
                          "or unpin the folder.")
        .arg(sessionFolder(mismatch.session), mismatch.pinnedToName, profile);
}

QString barTooltip(const QString &name, const std::optional<AgyAuth> &auth, int sessions, bool keyringLocked)
{
    QStringList parts{name};
    // A signed-out record's e-mail is stale: the person is no longer signed in with it.
    if (keyringLocked)
        parts.append(keyringLockedShort());
    else if (ProfileState::signInOf(auth) == SignIn::signedIn && auth->email)
        parts.append(*auth->email);
    if (sessions == 1)
        parts.append(QStringLiteral("Running"));
    else if (sessions > 1)
        parts.append(QStringLiteral("%1 running").arg(sessions));
    return parts.join(separator);
}

QString keyringLockedShort()
{
    return QStringLiteral("Keyring locked");
}

QString keyringLockedLine()
{
    return QStringLiteral("The desktop keyring is locked. Unlock it to see who is signed in.");
}

QString panelStatus(const std::optional<AgyAuth> &auth)
{
    switch (ProfileState::signInOf(auth)) {
    case SignIn::unread: return {};
    case SignIn::signedIn:
        // The e-mail comes before the plan here, the reverse of chipText, which never shows the
        // e-mail.
        if (auth->email)
            return *auth->email;
        return auth->plan.value_or(QStringLiteral("Signed in"));
    case SignIn::signedOut: return QStringLiteral("Not signed in");
    }
    return {};
}

QString runningCount(int activeProfiles)
{
    return QStringLiteral("%1 running").arg(activeProfiles);
}

QString deleteMessage(const QString &home)
{
    // The adjacent literals become one string before arg runs, so %1 is filled once and a percent
    // sign in the path is left alone.
    return QStringLiteral("Removing keeps %1, so its sign-in and conversations stay. Moving it to the Trash signs "
                          "this account out of Antigravity on this computer. Your own files linked into it are "
                          "never touched.")
        .arg(displayPath(home));
}

}
