#pragma once

#include <QByteArray>
#include <QString>

// Files that anyone but us may have put in place (token files, desktop entries, rc files, the
// profiles and pins files) are read through here: only a regular file, opened without blocking
// so a FIFO in its place cannot hold the thread, and never more than a cap, so a link to
// /dev/zero or a runaway file cannot take the memory.
namespace OutsideFile {

enum class Status {
    ok,
    missing,    // nothing there (or a parent is not a folder)
    notRegular, // a FIFO, socket, device or folder in the file's place
    tooBig,     // more than the cap
    unreadable, // there, but it could not be opened or read
};

struct Read {
    Status status = Status::missing;
    QByteArray bytes; // empty unless status is ok
    bool ok() const { return status == Status::ok; }
};

// The caps of the kinds of file read here; each is far above what the file ever holds.
inline constexpr qint64 smallFileCap = 1 << 20;  // token files, keychain store, desktop entries, pins
inline constexpr qint64 largeFileCap = 16 << 20; // a person's shell start-up files, the profiles file

// Follows links: what counts is the file at the end of them.
Read read(const QString &path, qint64 cap);

// What went wrong, as the end of a sentence about the file: "is not a regular file".
QString problem(Status status);

}
