#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

// Where a command writes: standard output and standard error, and whether each is a terminal
// (colours and the friendly empty-list lines are only for a person watching).
class CommandOutput {
public:
    CommandOutput(QIODevice &out, QIODevice &err, bool outIsTerminal, bool errIsTerminal);
    // The program's own standard output and error.
    static CommandOutput standard();

    void out(const QString &text);
    void err(const QString &text);
    bool outIsTerminal() const { return m_outIsTerminal; }

    // Bold on a terminal, plain elsewhere.
    QString bold(const QString &text) const;
    // "✔ <text>" on standard output.
    void done(const QString &text);
    // "✘ <text>" on standard error; returns the exit status 1, so a command can end with
    // `return output.fail(...)`.
    int fail(const QString &text);

private:
    QIODevice &m_out;
    QIODevice &m_err;
    bool m_outIsTerminal;
    bool m_errIsTerminal;
};

// One verb of `tandrel`: `tandrel <name> <arguments…>`.
class Command {
public:
    virtual ~Command() = default;
    // The verb, as typed.
    virtual QString name() const = 0;
    // One line for `tandrel help`.
    virtual QString help() const = 0;
    // The whole command with its arguments, e.g. "tandrel prepare <name>".
    virtual QString usage() const = 0;
    // The arguments after the verb; returns the exit status.
    virtual int run(const QStringList &arguments, CommandOutput &output) = 0;
};
