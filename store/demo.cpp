// Demo mode: a fixed set of good-looking profiles with live state, for screenshots and
// recordings. Nothing is read from or written to disk.
#include "core/paths.h"
#include "store/demo.h"

namespace {

Profile sample(const QString &name, ProfileColor color, ProfileOrigin origin, const QString &home)
{
    Profile p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.color = color;
    p.origin = origin;
    p.home = home;
    p.createdAt = wholeSecondsNow();
    return p;
}

// A running session with a made-up pid: its start ticks of 0 match no real process, so no
// terminal window is ever looked up for it.
SessionScan::Session session(qint64 pid, const QString &folder, int minutesAgo)
{
    SessionScan::Session s;
    s.pid = pid;
    s.folder = folder;
    s.since = wholeSecondsNow().addSecs(-60 * minutesAgo);
    return s;
}

AgyAuth signedIn(const QString &email, const QString &plan)
{
    return {true, email, plan};
}

}

QList<Profile> demoProfiles(const StartOptions::Demo &scene)
{
    const QString home = Paths::realHome();
    const QString root = home + QStringLiteral("/.tandrel/");
    // A 40-character name, for the look of a name that has to shrink.
    const QString acme = scene.longName ? QStringLiteral("Acme Robotics Firmware and Platform Team") : QStringLiteral("Acme");
    return {
        sample(QStringLiteral("Work"), ProfileColor::coral, ProfileOrigin::tandrel, root + QStringLiteral("work")),
        sample(QStringLiteral("Personal"), ProfileColor::sky, ProfileOrigin::system, home),
        sample(acme, ProfileColor::violet, ProfileOrigin::tandrel, root + QStringLiteral("acme")),
        sample(QStringLiteral("Sidekick"), ProfileColor::leaf, ProfileOrigin::found, root + QStringLiteral("side-project")),
        sample(QStringLiteral("Team"), ProfileColor::sun, ProfileOrigin::tandrel, root + QStringLiteral("team")),
    };
}

std::optional<DemoState> demoState(const QList<Profile> &list, const StartOptions::Demo &scene)
{
    if (list.size() < 5)
        return std::nullopt;
    const QString home = Paths::realHome();
    DemoState state;
    state.auth = {
        {list[0].id, signedIn(QStringLiteral("alex.rivera@northwind.dev"), QStringLiteral("Gemini Enterprise"))},
        {list[1].id, signedIn(QStringLiteral("alex.rivera@gmail.com"), QStringLiteral("Google AI Pro"))},
        {list[2].id, signedIn(QStringLiteral("alex@acme-robotics.com"), QStringLiteral("Google AI Ultra"))},
        {list[3].id, signedIn(QStringLiteral("lexi.codes@gmail.com"), QStringLiteral("Free"))},
        {list[4].id, AgyAuth{}},
    };
    // The one mistake profiles are there to prevent, for the look of its note.
    if (scene.sameAccount)
        state.auth[list[4].id] = signedIn(QStringLiteral("alex.rivera@northwind.dev"), QStringLiteral("Gemini Enterprise"));
    state.sessions.counts = {{Paths::standardizedPath(list[0].home), 2}, {Paths::standardizedPath(list[2].home), 1}};
    state.sessions.sessions = {
        {Paths::standardizedPath(list[0].home),
         {session(48213, home + QStringLiteral("/src/northwind/billing-api"), 134),
          session(51877, home + QStringLiteral("/src/northwind/web"), 22)}},
        {Paths::standardizedPath(list[2].home), {session(50342, home + QStringLiteral("/work/acme/firmware"), 61)}},
    };
    // Work on the wrong account: Personal's agy in a folder pinned to Work, for the look of its marks.
    if (scene.wrongAccount) {
        const QString personal = Paths::standardizedPath(list[1].home);
        state.sessions.counts[personal] = 1;
        state.sessions.sessions[personal] = {session(52904, home + QStringLiteral("/src/northwind/billing-api"), 9)};
    }
    state.pins = {{list[0].id, home + QStringLiteral("/src/northwind")}, {list[0].id, home + QStringLiteral("/src/invoices")},
                  {list[2].id, home + QStringLiteral("/work/acme")}};
    state.desktopOpen = {list[0].id, list[1].id};
    state.selection = scene.longName ? list[2].id : list[0].id;
    if (scene.select)
        for (const Profile &p : list)
            if (p.name == *scene.select) {
                state.selection = p.id;
                break;
            }
    return state;
}
