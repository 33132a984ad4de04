// Demo mode: a fixed set of good-looking profiles with live state, for screenshots and
// recordings. Nothing is read from or written to disk.
#include "core/paths.h"
#include "store/demo.h"
#include "store/profile_store.h"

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

// The sample profiles' live state, selection and windows.
void ProfileStore::applyDemo()
{
    const QString home = Paths::realHome();
    const bool longName = m_demoScene.longName;
    const QList<Profile> list = m_profiles;
    if (list.size() < 5)
        return;
    setAuth({
        {list[0].id, signedIn(QStringLiteral("alex.rivera@northwind.dev"), QStringLiteral("Gemini Enterprise"))},
        {list[1].id, signedIn(QStringLiteral("alex.rivera@gmail.com"), QStringLiteral("Google AI Pro"))},
        {list[2].id, signedIn(QStringLiteral("alex@acme-robotics.com"), QStringLiteral("Google AI Ultra"))},
        {list[3].id, signedIn(QStringLiteral("lexi.codes@gmail.com"), QStringLiteral("Free"))},
        {list[4].id, AgyAuth{}},
    });
    setSessions({{Paths::standardizedPath(list[0].home), 2}, {Paths::standardizedPath(list[2].home), 1}});
    setSessionDetails({
        {Paths::standardizedPath(list[0].home),
         {session(48213, home + QStringLiteral("/src/northwind/billing-api"), 134),
          session(51877, home + QStringLiteral("/src/northwind/web"), 22)}},
        {Paths::standardizedPath(list[2].home), {session(50342, home + QStringLiteral("/work/acme/firmware"), 61)}},
    });
    setPins({{list[0].id, home + QStringLiteral("/src/northwind")}, {list[0].id, home + QStringLiteral("/src/invoices")},
             {list[2].id, home + QStringLiteral("/work/acme")}},
            {});
    // The one mistake profiles are there to prevent, for the look of its note.
    if (m_demoScene.sameAccount)
        m_auth[list[4].id] = signedIn(QStringLiteral("alex.rivera@northwind.dev"), QStringLiteral("Gemini Enterprise"));
    setDesktopOpen({list[0].id, list[1].id});
    setDesktopInstalled(true);
    setSelection(longName ? list[2].id : list[0].id);

    if (m_demoScene.select) {
        for (const Profile &p : list)
            if (p.name == *m_demoScene.select) {
                setSelection(p.id);
                break;
            }
    }
    if (m_demoScene.newProfile) {
        m_demoPrefill = QStringLiteral("Client");
        emit demoPrefillChanged();
        setShowNewProfile(true);
    }
    // The scene's bar is a look, not the user's choice: shown, never stored.
    m_floatingBarHorizontal = m_demoScene.barHorizontal;
    m_floatingBar = m_demoScene.bar || m_floatingBarHorizontal;
}
