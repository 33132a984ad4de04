#include "cli/status_command.h"

#include "core/pins_file.h"
#include "store/profile_store.h"
#include "core/profiles_file.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonObject describe(const ProfileStore &store, const Profile &p, const QList<PinsFile::Pin> &pins)
{
    // The profiles-file keys exactly as the file holds them, then the live fields.
    QJsonObject object;
    object.insert(QStringLiteral("id"), p.id.toString(QUuid::WithoutBraces).toUpper());
    object.insert(QStringLiteral("name"), p.name);
    object.insert(QStringLiteral("color"), rawValue(p.color));
    object.insert(QStringLiteral("home"), p.home);
    object.insert(QStringLiteral("origin"), rawValue(p.origin));
    object.insert(QStringLiteral("createdAt"), ProfilesFile::formatDate(p.createdAt));
    if (p.lastLaunched)
        object.insert(QStringLiteral("lastLaunched"), ProfilesFile::formatDate(*p.lastLaunched));
    if (p.barHidden)
        object.insert(QStringLiteral("barHidden"), *p.barHidden);

    const ProfileState state = store.state(p.id);
    const std::optional<AgyAuth> &auth = state.auth;
    object.insert(QStringLiteral("signedIn"), auth ? QJsonValue(auth->loggedIn) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("email"), auth ? optionalText(auth->email) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("plan"), auth ? optionalText(auth->plan) : QJsonValue(QJsonValue::Null));
    // Why signedIn is null: the sign-in waits for the user to unlock the keyring.
    object.insert(QStringLiteral("keyringLocked"), state.keyringLocked);
    object.insert(QStringLiteral("sessions"), state.sessions);
    QJsonArray detail;
    for (const SessionScan::Session &session : state.sessionDetails) {
        QJsonObject entry{
            {QStringLiteral("folder"), session.folder.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(session.folder)},
            {QStringLiteral("since"), session.since.isValid() ? QJsonValue(ProfilesFile::formatDate(session.since))
                                                              : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("pid"), session.pid},
            {QStringLiteral("folderRemoved"), session.folderRemoved},
        };
        // Only where the folder's pins give it another profile: work on the wrong account.
        if (const ProfileState::PinMismatch *mismatch = state.pinMismatchOf(session.pid))
            entry.insert(QStringLiteral("pinnedTo"), mismatch->pinnedToName);
        detail.append(entry);
    }
    object.insert(QStringLiteral("sessionsDetail"), detail);
    object.insert(QStringLiteral("pins"), QJsonArray::fromStringList(PinsFile::shownFoldersOf(pins, p.id)));
    object.insert(QStringLiteral("appOpen"), state.appOpen);
    object.insert(QStringLiteral("ideOpen"), state.ideOpen);
    object.insert(QStringLiteral("active"), state.active());
    // Names only: the values may be keys.
    object.insert(QStringLiteral("variablesKeptOut"), QJsonArray::fromStringList(state.variablesKeptOut));
    return object;
}

QString signedInText(const ProfileState &state)
{
    switch (state.signIn()) {
    case ProfileState::SignIn::unread: return state.keyringLocked ? QStringLiteral("? (keyring locked)") : QStringLiteral("?");
    case ProfileState::SignIn::signedOut: return QStringLiteral("no");
    case ProfileState::SignIn::signedIn: break;
    }
    const AgyAuth &auth = *state.auth;
    return auth.email.value_or(QStringLiteral("yes")) + (auth.plan ? QStringLiteral(" (") + *auth.plan + QLatin1Char(')') : QString());
}

QString table(const ProfileStore &store)
{
    const QStringList headers = {QStringLiteral("NAME"), QStringLiteral("ORIGIN"), QStringLiteral("SIGNED IN"),
                                 QStringLiteral("SESSIONS"), QStringLiteral("APP"), QStringLiteral("IDE"),
                                 QStringLiteral("HOME")};
    QList<QStringList> rows;
    for (const Profile &p : store.profiles()) {
        const QString marker = p.id == store.selection() ? QStringLiteral("* ") : QStringLiteral("  ");
        const ProfileState state = store.state(p.id);
        rows.append({marker + p.name, rawValue(p.origin), signedInText(state), QString::number(state.sessions),
                     state.appOpen ? QStringLiteral("open") : QStringLiteral("-"),
                     state.ideOpen ? QStringLiteral("open") : QStringLiteral("-"), p.home});
    }
    QList<qsizetype> widths;
    for (qsizetype c = 0; c < headers.size(); ++c) {
        qsizetype w = headers.at(c).size() + (c == 0 ? 2 : 0);
        for (const QStringList &row : rows)
            w = std::max(w, row.at(c).size());
        widths.append(w);
    }
    QString out;
    const auto line = [&](const QStringList &cells) {
        QStringList padded;
        for (qsizetype c = 0; c < cells.size(); ++c)
            padded.append(c + 1 < cells.size() ? cells.at(c).leftJustified(widths.at(c)) : cells.at(c));
        out += padded.join(QStringLiteral("  ")) + QLatin1Char('\n');
    };
    QStringList head = headers;
    head[0] = QStringLiteral("  ") + head[0];
    line(head);
    for (const QStringList &row : rows)
        line(row);
    if (const auto file = store.profilesFile())
        out += QStringLiteral("\nProfiles file: %1\n").arg(*file);
    return out;
}

QJsonObject object(const ProfileStore &store)
{
    QJsonArray profiles;
    // As the scan read them (the sample ones in a demo run).
    const QList<PinsFile::Pin> pins = store.pins();
    for (const Profile &p : store.profiles())
        profiles.append(describe(store, p, pins));
    QJsonObject root;
    const auto selection = store.selection();
    root.insert(QStringLiteral("selection"), selection ? QJsonValue(selection->toString(QUuid::WithoutBraces).toUpper())
                                                       : QJsonValue(QJsonValue::Null));
    root.insert(QStringLiteral("desktopInstalled"), store.desktopInstalled());
    root.insert(QStringLiteral("ideInstalled"), store.ideInstalled());
    root.insert(QStringLiteral("profiles"), profiles);
    return root;
}

// Qt has no Unix signal hook of its own: the handler writes a byte to a socket pair and a
// QSocketNotifier quits the loop on the main thread (the pattern Qt's documentation gives).
int signalSockets[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

bool quitOnSignals(QObject *context)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return true;
}

enum class Written { ok, readerGone, failed };

// With SIGPIPE ignored, a write to a reader that has gone fails (EPIPE) instead of killing us.
// That is how a status bar stops listening; any other failure (a full disk) is an error.
Written writeOut(const QByteArray &text)
{
    errno = 0;
    if (fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) && fflush(stdout) == 0)
        return Written::ok;
    if (errno == EPIPE)
        return Written::readerGone;
    const int error = errno;
    fprintf(stderr, "tandrel-app: could not write the status: %s\n", error ? strerror(error) : "output error");
    return Written::failed;
}

int watch(ProfileStore &store, bool asJson)
{
    std::signal(SIGPIPE, SIG_IGN);
    QObject context;
    if (!quitOnSignals(&context))
        return 1;

    // Only when standard output is a pipe: its write end reports an error (poll's POLLERR,
    // which Qt delivers as readable) as soon as the reader closes, so a quiet stream ends
    // too. On a terminal the same descriptor would be readable whenever a key is pressed.
    struct stat out = {};
    if (fstat(STDOUT_FILENO, &out) == 0 && S_ISFIFO(out.st_mode)) {
        auto *gone = new QSocketNotifier(STDOUT_FILENO, QSocketNotifier::Read, &context);
        QObject::connect(gone, &QSocketNotifier::activated, &context, [] { QCoreApplication::quit(); });
    }

    QByteArray last;
    std::optional<int> ended; // quit() before exec() would be lost
    const auto show = [&] {
        const QByteArray text = asJson ? QJsonDocument(object(store)).toJson(QJsonDocument::Compact) + '\n'
                                       : table(store).toUtf8();
        if (text == last || ended)
            return;
        // A blank line between tables, so a person sees where one ends.
        const Written written = writeOut(last.isEmpty() || asJson ? text : '\n' + text);
        if (written != Written::ok) {
            ended = written == Written::readerGone ? 0 : 1;
            QCoreApplication::exit(*ended);
            return;
        }
        last = text;
    };
    QObject::connect(&store, &ProfileStore::runningScanApplied, &context, show);
    QObject::connect(&store, &ProfileStore::authScanApplied, &context, show);

    // The app's cycle: profiles and running state every fast tick, sign-in every slow one,
    // and on the tick a profile appears, so it does not wait a slow cycle unread.
    QTimer fast;
    fast.setInterval(store.timing().fast);
    QSet<QUuid> seen;
    for (const Profile &p : store.profiles())
        seen.insert(p.id);
    QObject::connect(&fast, &QTimer::timeout, &context, [&store, &seen] {
        store.reread();
        store.refreshRunning();
        const qsizetype known = seen.size();
        for (const Profile &p : store.profiles())
            seen.insert(p.id);
        if (seen.size() != known)
            store.refreshAuth();
    });
    QTimer slow;
    slow.setInterval(store.timing().slow);
    QObject::connect(&slow, &QTimer::timeout, &store, &ProfileStore::refreshAuth);

    show();
    if (ended)
        return *ended;
    fast.start();
    slow.start();
    const int status = QCoreApplication::exec();
    return ended ? *ended : status;
}

}

namespace StatusCommand {

QByteArray json(const ProfileStore &store)
{
    return QJsonDocument(object(store)).toJson(QJsonDocument::Indented);
}

int run(const StartOptions &options)
{
    ProfileStore store(options, StoreParts::pick(options), options.watch ? ProfileStore::Mode::watching : ProfileStore::Mode::headless);
    store.scanNow();
    if (options.watch)
        return watch(store, options.json);
    const QByteArray out = options.json ? json(store) : table(store).toUtf8();
    return writeOut(out) == Written::failed ? 1 : 0;
}

}
