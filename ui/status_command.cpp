/*
 * Prints a store's profiles as JSON or as a text table. run() builds a headless store, scans once
 * and hands it to json() or table(), which only read it. Sign-in details are looked up by profile
 * id, and a profile without an entry there is reported as unknown, not as signed out.
 */
#include "ui/status_command.h"

#include "core/paths.h"
#include "core/profile_store.h"
#include "core/profiles_file.h"
#include "homes/profile_command.h"
#include "platform/startup_environment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

namespace {

// A missing text becomes JSON null, so the key is still present for whoever reads the output.
QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonObject describe(const ProfileStore &store, const Profile &p)
{
    // The profiles-file keys exactly as the file holds them, then the live fields.
    QJsonObject object;
    // Upper case without braces, the same form json() gives the selection, so the two can be
    // compared as text.
    object.insert(QStringLiteral("id"), p.id.toString(QUuid::WithoutBraces).toUpper());
    object.insert(QStringLiteral("name"), p.name);
    object.insert(QStringLiteral("color"), rawValue(p.color));
    object.insert(QStringLiteral("home"), p.home);
    object.insert(QStringLiteral("origin"), rawValue(p.origin));
    object.insert(QStringLiteral("createdAt"), ProfilesFile::formatDate(p.createdAt));
    // Unlike the sign-in fields, these two keys are left out when unset, not written as null.
    if (p.lastLaunched)
        object.insert(QStringLiteral("lastLaunched"), ProfilesFile::formatDate(*p.lastLaunched));
    if (p.barHidden)
        object.insert(QStringLiteral("barHidden"), *p.barHidden);

    // Three outcomes: no entry gives null for signedIn, email and plan; an entry gives true or
    // false, and its email and plan may still be null one by one.
    const auto auth = store.auth().constFind(p.id);
    const bool known = auth != store.auth().cend();
    object.insert(QStringLiteral("signedIn"), known ? QJsonValue(auth->loggedIn) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("email"), known ? optionalText(auth->email) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("plan"), known ? optionalText(auth->plan) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("sessions"), store.sessionCount(p));
    object.insert(QStringLiteral("appOpen"), store.desktopOpen().contains(p.id));
    object.insert(QStringLiteral("ideOpen"), store.ideOpen().contains(p.id));
    object.insert(QStringLiteral("active"), store.isActive(p));
    // Names only: the values may be keys.
    object.insert(QStringLiteral("variablesKeptOut"),
                  QJsonArray::fromStringList(p.isMain() ? QStringList()
                                                        : ProfileCommand::keptOut(StartupEnvironment::get())));
    return object;
}

// The table's short form of the same lookup: "?" for unknown, "no" for signed out, otherwise the
// email, or "yes" without one. A plan follows in brackets, so plan "Pro" without an email reads
// "yes (Pro)".
QString signedInText(const ProfileStore &store, const Profile &p)
{
    const auto auth = store.auth().constFind(p.id);
    if (auth == store.auth().cend())
        return QStringLiteral("?");
    if (!auth->loggedIn)
        return QStringLiteral("no");
    return auth->email.value_or(QStringLiteral("yes")) + (auth->plan ? QStringLiteral(" (") + *auth->plan + QLatin1Char(')') : QString());
}

QString table(const ProfileStore &store)
{
    const QStringList headers = {QStringLiteral("NAME"), QStringLiteral("ORIGIN"), QStringLiteral("SIGNED IN"),
                                 QStringLiteral("SESSIONS"), QStringLiteral("APP"), QStringLiteral("IDE"),
                                 QStringLiteral("HOME")};
    QList<QStringList> rows;
    for (const Profile &p : store.profiles()) {
        // Both markers are two characters wide, so names line up. With no selection, no row gets
        // the star.
        const QString marker = p.id == store.selection() ? QStringLiteral("* ") : QStringLiteral("  ");
        rows.append({marker + p.name, rawValue(p.origin), signedInText(store, p),
                     QString::number(store.sessionCount(p)),
                     store.desktopOpen().contains(p.id) ? QStringLiteral("open") : QStringLiteral("-"),
                     store.ideOpen().contains(p.id) ? QStringLiteral("open") : QStringLiteral("-"), p.home});
    }
    QList<qsizetype> widths;
    for (qsizetype c = 0; c < headers.size(); ++c) {
        // A column is as wide as its longest cell. The first header counts two more because it is
        // indented like the names below: "NAME" needs 6, just as "* work" does.
        qsizetype w = headers.at(c).size() + (c == 0 ? 2 : 0);
        for (const QStringList &row : rows)
            w = std::max(w, row.at(c).size());
        widths.append(w);
    }
    QString out;
    const auto line = [&](const QStringList &cells) {
        QStringList padded;
        // The last column is not padded, which avoids trailing spaces. Columns are joined by two
        // spaces, so after a first column 6 wide the second starts at offset 8.
        for (qsizetype c = 0; c < cells.size(); ++c)
            padded.append(c + 1 < cells.size() ? cells.at(c).leftJustified(widths.at(c)) : cells.at(c));
        out += padded.join(QStringLiteral("  ")) + QLatin1Char('\n');
    };
    // Indented only after the widths are worked out, which is why the 2 is added there by hand.
    QStringList head = headers;
    head[0] = QStringLiteral("  ") + head[0];
    line(head);
    for (const QStringList &row : rows)
        line(row);
    // Asking for the path makes the support folder; demo mode leaves the disk alone.
    if (!store.demo())
        out += QStringLiteral("\nProfiles file: %1\n").arg(Paths::profilesFilePath());
    return out;
}

}

namespace StatusCommand {

// Does no scan of its own: the caller gets the store as it stands, and run() therefore scans
// first.
QByteArray json(const ProfileStore &store)
{
    QJsonArray profiles;
    for (const Profile &p : store.profiles())
        profiles.append(describe(store, p));
    // QJsonObject keeps its keys sorted, so the order of the inserts does not show in the output.
    QJsonObject root;
    const auto selection = store.selection();
    root.insert(QStringLiteral("selection"), selection ? QJsonValue(selection->toString(QUuid::WithoutBraces).toUpper())
                                                       : QJsonValue(QJsonValue::Null));
    root.insert(QStringLiteral("desktopInstalled"), store.desktopInstalled());
    root.insert(QStringLiteral("ideInstalled"), store.ideInstalled());
    root.insert(QStringLiteral("profiles"), profiles);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool requested(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--status"));
}

int run(const QStringList &arguments)
{
    ProfileStore store(arguments, ProfileStore::Mode::headless);
    // Must come before either output, since both are built from what the store holds at that
    // moment.
    store.scanNow();
    if (arguments.contains(QStringLiteral("--json"))) {
        const QByteArray out = json(store);
        // Written by length as the UTF-8 bytes toJson() produced, with no further text conversion.
        fwrite(out.constData(), 1, size_t(out.size()), stdout);
    } else {
        // The temporary stream flushes when it is destroyed at the end of this statement.
        QTextStream(stdout) << table(store);
    }
    return 0;
}

}
