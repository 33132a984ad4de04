// Hooks into parts of the app that live elsewhere: the star prompt, and the floating bar
// (not wired in yet: does nothing for now).
#include "core/profile_store.h"
#include "launch/terminal_app.h"
#include "usage/star_prompt.h"

QString ProfileStore::defaultTerminal()
{
    const QList<TerminalApp> installed = Terminal::installed();
    return Terminal::rawValue(installed.isEmpty() ? TerminalApp::terminal : installed.first());
}

void ProfileStore::startStarPrompt()
{
    m_star->start(m_demo);
}

void ProfileStore::tellStarPromptOfLaunch()
{
    m_star->noteLaunch(m_demo);
}
void ProfileStore::updateFloatingBar() {}
