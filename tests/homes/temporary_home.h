/*
 * Redirects the home, setup script and login shell seen by the code under test, and offers file
 * helpers that take paths relative to that home. The redirection is global to the process, so one
 * object should be alive at a time.
 */
#pragma once

#include "core/paths.h"
#include "homes/login_shell.h"
#include "homes/profile_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A throwaway realHome for one test, with the built setup script and a fixed login shell,
// so nothing reads or writes the account's own files.
class TemporaryHome
{
public:
    explicit TemporaryHome(const QString &loginShell = QStringLiteral("/bin/bash"))
    {
        Paths::overrideRealHomeForTesting(m_dir.path());
        ProfileHome::overrideScriptPathForTesting(builtScript());
        LoginShell::overrideForTesting(loginShell);
    }
    // The body runs before m_dir is destroyed, so these overrides end while the folder still
    // exists.
    ~TemporaryHome()
    {
        ProfileHome::overrideScriptPathForTesting(std::nullopt);
        LoginShell::overrideForTesting(std::nullopt);
    }
    // A copy's destructor would clear the overrides while the first object still relies on them.
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    // TANDREL_BIN_DIR has to be set for the test run; unset, this gives /tandrel.
    static QString builtScript() { return qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel"); }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString at(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    void makeFolder(const QString &relative) const { QDir().mkpath(at(relative)); }
    void write(const QString &relative, const QByteArray &content) const { writeFile(at(relative), content); }
    QByteArray read(const QString &relative) const { return readFile(at(relative)); }

    static void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }
    // A file that can't be opened reads as empty, just like an empty one.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
