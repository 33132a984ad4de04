#include "cli/commands/command.h"

#include <QFile>
#include <unistd.h>

CommandOutput::CommandOutput(QIODevice &out, QIODevice &err, bool outIsTerminal, bool errIsTerminal)
    : m_out(out), m_err(err), m_outIsTerminal(outIsTerminal), m_errIsTerminal(errIsTerminal)
{
}

CommandOutput CommandOutput::standard()
{
    // Unbuffered, so what the program writes and what a program it starts writes stay in order.
    static QFile out;
    static QFile err;
    if (!out.isOpen())
        out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!err.isOpen())
        err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return CommandOutput(out, err, ::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1);
}

void CommandOutput::out(const QString &text)
{
    m_out.write(text.toUtf8());
}

void CommandOutput::err(const QString &text)
{
    m_err.write(text.toUtf8());
}

QString CommandOutput::bold(const QString &text) const
{
    return m_outIsTerminal ? QStringLiteral("\x1b[1m") + text + QStringLiteral("\x1b[0m") : text;
}

void CommandOutput::done(const QString &text)
{
    if (m_outIsTerminal)
        out(QStringLiteral("\x1b[32m\u2714\x1b[0m ") + text + QLatin1Char('\n'));
    else
        out(QStringLiteral("\u2714 ") + text + QLatin1Char('\n'));
}

int CommandOutput::fail(const QString &text)
{
    if (m_errIsTerminal)
        err(QStringLiteral("\x1b[31m\u2718 ") + text + QStringLiteral("\x1b[0m\n"));
    else
        err(QStringLiteral("\u2718 ") + text + QLatin1Char('\n'));
    return 1;
}
