#include "core/paths.h"
#include "ui/common/profile_texts.h"

#include <QtTest>

using namespace ProfileTexts;
using Auth = std::optional<AgyAuth>;
// Lets the optional record be stored in a QVariant, which is how QtTest keeps table values.
Q_DECLARE_METATYPE(Auth)

namespace {
// An empty optional means not read yet. That is a different case from signedOut, which was read
// and says no.
const Auth unread;
const Auth signedOut = AgyAuth{false, std::nullopt, std::nullopt};
// The fields are, in order, signed in, e-mail and plan; the records below leave out one or both of
// the last two.
const Auth both = AgyAuth{true, QStringLiteral("al@x.dev"), QStringLiteral("Google AI Pro")};
const Auth emailOnly = AgyAuth{true, QStringLiteral("al@x.dev"), std::nullopt};
const Auth planOnly = AgyAuth{true, std::nullopt, QStringLiteral("Free")};
const Auth neither = AgyAuth{true, std::nullopt, std::nullopt};
// A signed-out record may still carry an old e-mail; no signed-out text shows it.
const Auth signedOutWithEmail = AgyAuth{false, QStringLiteral("old@x.dev"), QStringLiteral("Free")};
const QString invitation = QStringLiteral("Not signed in yet. Sign in once, in agy or the app, and it stays signed in.");
}

class TestProfileTexts : public QObject
{
    Q_OBJECT

private slots:
    void badgeLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        // An empty name has no first letter, so a question mark fills the badge.
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("lower case") << "work" << "W";
        QTest::newRow("accented") << "élan" << "É";
        // Two code points, e and a combining acute accent. Taking only the first would lose the
        // accent, so both are kept and the letter is raised.
        QTest::newRow("combining mark stays with its letter") << "e\u0301clair" << "E\u0301";
        // The flag is two code points and four UTF-16 units; cutting after the first unit would
        // leave half a character.
        QTest::newRow("emoji flag is one grapheme") << "🇫🇷 Paris" << "🇫🇷";
        QTest::newRow("digit") << "2nd" << "2";
    }
    void badgeLetters()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(badgeLetter(name), letter);
    }

    // One row per sign-in record: what every view that shows the sign-in says.
    void signInTexts_data()
    {
        QTest::addColumn<Auth>("auth");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("panel");
        // The account line is a single space and not empty, and the status is an ellipsis, while
        // chip and panel stay blank.
        QTest::newRow("not read") << unread << "" << " " << "…" << "";
        // Chip and status prefer the plan, the panel prefers the e-mail, and only the account line
        // shows both.
        QTest::newRow("e-mail and plan") << both << "Google AI Pro" << "al@x.dev  ·  Google AI Pro" << "Google AI Pro" << "al@x.dev";
        QTest::newRow("e-mail only") << emailOnly << "Signed in" << "al@x.dev" << "Signed in" << "al@x.dev";
        // Without an e-mail the plan takes its place, so the line and the panel do not fall back
        // to the plain "Signed in".
        QTest::newRow("plan only") << planOnly << "Free" << "Free" << "Free" << "Free";
        QTest::newRow("neither") << neither << "Signed in" << "Signed in" << "Signed in" << "Signed in";
        QTest::newRow("signed out") << signedOut << "Not signed in" << invitation << "Not signed in" << "Not signed in";
        QTest::newRow("signed out keeps old values hidden") << signedOutWithEmail << "Not signed in" << invitation << "Not signed in" << "Not signed in";
    }
    void signInTexts()
    {
        QFETCH(Auth, auth);
        // QTEST compares the result with the current row's value in the named column.
        QTEST(chipText(auth), "chip");
        QTEST(accountLine(auth), "line");
        QTEST(accountStatus(auth), "status");
        QTEST(panelStatus(auth), "panel");
    }

    void runningSummaries_data()
    {
        QTest::addColumn<bool>("app");
        QTest::addColumn<bool>("ide");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<QString>("summary");
        QTest::newRow("nothing") << false << false << 0 << "";
        QTest::newRow("app") << true << false << 0 << "App open";
        QTest::newRow("ide") << false << true << 0 << "IDE open";
        QTest::newRow("one session") << false << false << 1 << "1 in terminal";
        // The order is fixed as app, IDE, terminal. Parts that do not apply are dropped along with
        // their separator.
        QTest::newRow("all three") << true << true << 3 << "App open · IDE open · 3 in terminal";
        QTest::newRow("app and one session") << true << false << 1 << "App open · 1 in terminal";
    }
    void runningSummaries()
    {
        QFETCH(bool, app);
        QFETCH(bool, ide);
        QFETCH(int, sessions);
        QTEST(runningSummary(app, ide, sessions), "summary");
    }

    // Session counts: the sidebar number's tooltip, the agy card and the bar's tooltip, which says
    // "Keyring locked" instead of the e-mail while the keyring keeps the sign-in.
    void sessionTexts_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<Auth>("auth");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("agy");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("barLocked");
        QTest::newRow("none, signed in") << 0 << both << "" << "Ready" << "Acme · al@x.dev" << "Acme · Keyring locked";
        QTest::newRow("none, not read") << 0 << unread << "" << "" << "Acme" << "Acme · Keyring locked";
        QTest::newRow("none, signed out") << 0 << signedOut << "" << "" << "Acme" << "Acme · Keyring locked";
        QTest::newRow("one") << 1 << both << "" << "Running" << "Acme · al@x.dev · Running" << "Acme · Keyring locked · Running";
        QTest::newRow("two") << 2 << planOnly << "2 agy sessions running" << "2 running" << "Acme · 2 running"
                             << "Acme · Keyring locked · 2 running";
        QTest::newRow("three, signed out with an old e-mail") << 3 << signedOutWithEmail << "3 agy sessions running" << "3 running"
                                                              << "Acme · 3 running" << "Acme · Keyring locked · 3 running";
    }
    void sessionTexts()
    {
        QFETCH(int, sessions);
        QFETCH(Auth, auth);
        QTEST(sessionTooltip(sessions), "tooltip");
        QTEST(agyStatus(sessions, ProfileState::signInOf(auth)), "agy");
        QTEST(barTooltip(QStringLiteral("Acme"), auth, sessions), "bar");
        QTEST(barTooltip(QStringLiteral("Acme"), auth, sessions, true), "barLocked");
    }

    // What a screen reader says for a row or a badge: the sign-in only once read, then what runs.
    void accessibleNames_data()
    {
        QTest::addColumn<Auth>("auth");
        QTest::addColumn<bool>("app");
        QTest::addColumn<bool>("ide");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("not read, nothing runs") << unread << false << false << 0 << false << "Work";
        QTest::newRow("e-mail and plan, two sessions") << both << false << false << 2 << false
                                                       << "Work, al@x.dev, Google AI Pro, 2 agy sessions running";
        QTest::newRow("one session is singular") << neither << false << false << 1 << false << "Work, Signed in, 1 agy session running";
        QTest::newRow("signed out, app and IDE open") << signedOutWithEmail << true << true << 0 << false
                                                      << "Work, Not signed in, app open, IDE open";
        QTest::newRow("everything") << planOnly << true << true << 3 << false << "Work, Free, app open, IDE open, 3 agy sessions running";
        QTest::newRow("keyring locked") << unread << false << false << 1 << true << "Work, Keyring locked, 1 agy session running";
    }
    void accessibleNames()
    {
        QFETCH(Auth, auth);
        QFETCH(bool, app);
        QFETCH(bool, ide);
        QFETCH(int, sessions);
        QFETCH(bool, locked);
        QTEST(accessibleName(QStringLiteral("Work"), auth, app, ide, sessions, locked), "spoken");
    }

    void displayPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the home itself") << "/home/al" << "~";
        QTest::newRow("below the home") << "/home/al/.tandrel/work" << "~/.tandrel/work";
        // /home/alex begins with the letters of /home/al but is another folder, so the match has
        // to end at a path separator.
        QTest::newRow("a sibling sharing the prefix") << "/home/alex/src" << "/home/alex/src";
        QTest::newRow("elsewhere") << "/srv/profiles/work" << "/srv/profiles/work";
    }
    void displayPaths()
    {
        // A fixed home makes the expected texts the same on every machine. It has to be set before
        // displayPath is called.
        Paths::overrideRealHomeForTesting(QStringLiteral("/home/al"));
        QFETCH(QString, path);
        QTEST(displayPath(path), "shown");
        // The removal message has to use the same short form of the path.
        QVERIFY(deleteMessage(path).startsWith(QStringLiteral("Removing keeps %1, so").arg(displayPath(path))));
    }
};

QTEST_GUILESS_MAIN(TestProfileTexts)
#include "test_profile_texts.moc"
