// Hooks into parts of the app that are not wired in yet (star prompt, floating bar);
// each does nothing for now.
#include "core/profile_store.h"
#include "launch/terminal_app.h"

QString ProfileStore::defaultTerminal()
{
    const QList<TerminalApp> installed = Terminal::installed();
    return Terminal::rawValue(installed.isEmpty() ? TerminalApp::terminal : installed.first());
}

void ProfileStore::startStarPrompt() {}
void ProfileStore::tellStarPromptOfLaunch() {}
void ProfileStore::updateFloatingBar() {}
