#pragma once

#include <QByteArray>
#include <QString>

// Reading what the setup script printed.
namespace ScriptOutput {
// UTF-8 (invalid sequences replaced) without colour escape sequences.
QString clean(const QByteArray &bytes);
// The message of the first line holding "✘", the mark removed and spaces and tabs trimmed;
// empty when there is no such line or nothing is left of it.
QString failureMessage(const QString &cleanedOutput);
}
