#pragma once

#include "cli/commands/command.h"
#include "core/file_lock.h"
#include "core/pins_file.h"
#include "core/profile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// What the pin verbs (pin, unpin, follow, pins, which, here, prompt) share: the profiles as the
// pins name them, folders as bytes, the lock and the one way the pins are written.
namespace PinVerbs {

// A folder as messages show it: "~/…" inside the home, what is not UTF-8 as "\xNN".
QString shown(const QByteArray &folder);
QString shownFile(const QString &path);

struct Profiles {
    QList<Profile> list;
    bool hasMain() const;
    const Profile *withId(const QUuid &id) const;
    // A profile a user means by this word: its name, its name in any case, else its folder's
    // name. A profile whose home is gone is no longer one.
    const Profile *named(const QString &wanted) const;
};
Profiles readProfiles();

// The current folder with its links resolved; empty when it can't be found (removed).
QByteArray currentFolder();
// A folder as given, made absolute, every link in it resolved, as far as it exists.
QByteArray resolved(const QByteArray &folder);

// The name a folder runs as now, for messages: its pin's profile, else Main.
QString servedBy(const QList<PinsFile::Pin> &pins, const Profiles &profiles, const QByteArray &folder);

// Changes to the pins wait for one another through a kernel lock on pins.lock, dropped when the
// run ends in any way; a copy a killed run left is cleared once it is held.
class PinsLock {
public:
    // Fails with the message to show.
    static std::variant<std::unique_ptr<PinsLock>, QString> take();

private:
    explicit PinsLock(const QString &path) : m_lock(path) {}
    FileLock m_lock;
};

// The pins as they are now under the lock; the message when they can't be read (then nothing
// is written over them).
std::variant<PinsFile::Contents, QString> readForChange();
// Atomic, private to the user; the prompt table follows. The message when it failed.
std::optional<QString> write(const PinsFile::Contents &contents);

// Pins whose profile is gone, each with a word, when the profiles can be trusted to say so:
// a list with Main, and no home of the profile left in any set-aside copy of the list.
QStringList dropPinsOfRemovedProfiles(PinsFile::Contents &contents, const Profiles &profiles);

// The agy-<name> shortcuts a profile has in one shell go to every shell in use, so a shell set up
// after them gets them too.
void spreadShortcuts(const Profiles &profiles);

// The lines a hand-edit left that can't be read, said on standard error.
void sayUnreadLines(const PinsFile::Contents &contents, CommandOutput &output);

}
