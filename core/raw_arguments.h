#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <optional>

// This process's arguments exactly as the kernel got them: main()'s QStrings, decodeName and
// QCoreApplication::arguments() replace what is not UTF-8, so a folder named so is lost there.
namespace RawArguments {

// Every word, the program first.
QByteArrayList all();
// The words after the program and its verb ("tandrel pin <these>").
QByteArrayList afterVerb();

// The exact bytes of an option's value that an argument parser read, lossily, as `value`: the
// first word given as "<option> <value>" or "<option>=<value>" (one dash or two) that reads
// so. None when no word does.
std::optional<QByteArray> valueOf(const QByteArrayList &words, const QString &option, const QString &value);

}
