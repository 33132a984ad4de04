/*
 * Checks how the script and the app work together on pins and sign-ins, as one throwaway account.
 * A single test runs in order: it makes two profiles, pins a folder to one, reads the pin back
 * through both programs, then signs both in to one e-mail and later parts them again. Each step
 * builds on the state the one before it left in the account's home, so the order matters.
 */
#include "throwaway_account.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

// Pins and the doctor with the built script and app, as a new account: profiles made by
// `tandrel create` get their ids from the app, and two profiles signed in as one account fail
// the doctor with both names and the e-mail.
class TestPinsAsAnAccount : public QObject
{
    Q_OBJECT

    ProgramsForAccounts m_bin;
    // Made in initTestCase and kept for the whole class; it stays null when the class is skipped.
    std::unique_ptr<ThrowawayAccount> m_user;

    ThrowawayAccount::Result tandrel(const QStringList &arguments) const { return m_user->run(m_bin.path("tandrel"), arguments); }

    // Signs a profile in by writing its token file directly. A second call for the same profile
    // replaces the file, which is how client moves to another account below.
    void signIn(const QString &profile, const QString &email) const
    {
        const QString token = QStringLiteral("{\"token\":{\"access_token\":\"t\"},\"id_token_email\":\"%1\"}").arg(email);
        // Run through the account's own shell, so ~ is its home and the files belong to it. The
        // token sits in single quotes, so the e-mail and profile name must not contain one.
        const auto result = m_user->run("/bin/sh", {"-c", "mkdir -p ~/.tandrel/" + profile + "/.gemini && printf '%s' '" + token
                                                              + "' > ~/.tandrel/" + profile + "/.gemini/jetski-standalone-oauth-token"});
        QCOMPARE(result.exitCode, 0);
    }

private slots:
    void initTestCase()
    {
        if (!ThrowawayAccount::available())
            QSKIP("needs root to make throwaway accounts");
        QVERIFY(m_bin.isValid());
        QVERIFY(m_bin.addBuilt("tandrel-app"));
        QVERIFY(m_bin.addBuilt("tandrel"));
        m_user = std::make_unique<ThrowawayAccount>();
        QVERIFY(m_user->isValid());
    }
    // Also runs after a skip, when resetting the null pointer does nothing.
    void cleanupTestCase() { m_user.reset(); }

    void pinsAndTheDoctor()
    {
        QCOMPARE(tandrel({"create", "work", "--no-alias"}).exitCode, 0);
        QCOMPARE(tandrel({"create", "client", "--no-alias"}).exitCode, 0);
        QCOMPARE(m_user->run("/bin/mkdir", {"-p", m_user->home() + "/src/site"}).exitCode, 0);

        // The app has never run: the pin asks it for the profile's id.
        const auto pinned = tandrel({"pin", "work", m_user->home() + "/src"});
        QVERIFY2(pinned.exitCode == 0, pinned.err.constData());
        // Only ~/src is pinned, but the question is about ~/src/site: a pin holds for the folders
        // below it too. The output is the bare name and a line break, so scripts can use it.
        QCOMPARE(tandrel({"which", m_user->home() + "/src/site"}).out, QByteArray("work\n"));
        const auto status = m_user->run(m_bin.path("tandrel-app"), {"--status", "--json"});
        QCOMPARE(status.exitCode, 0);
        // Keyed by name, so the check does not depend on the order in which the app lists the
        // profiles.
        QMap<QString, QJsonArray> pins;
        for (const QJsonValue &profile : QJsonDocument::fromJson(status.out)["profiles"].toArray())
            pins.insert(profile["name"].toString(), profile["pins"].toArray());
        QCOMPARE(pins.value("work"), QJsonArray{m_user->home() + "/src"});
        // client and Main must stay empty, which shows that the pin landed on work alone.
        QCOMPARE(pins.value("client"), QJsonArray{});
        QCOMPARE(pins.value("Main"), QJsonArray{});

        signIn("work", "same@example.com");
        signIn("client", "same@example.com");
        const auto doctor = tandrel({"doctor"});
        QCOMPARE(doctor.exitCode, 1);
        // The clash is reported once from each side, with that profile's own name first, so both
        // lines are looked for.
        QVERIFY2(doctor.out.contains("✘ work and client are signed in as the same account, same@example.com"), doctor.out.constData());
        QVERIFY2(doctor.out.contains("✘ client and work are signed in as the same account, same@example.com"), doctor.out.constData());

        // Asked about client alone, the doctor must still compare it with the other profiles to
        // find the clash with work.
        const auto json = tandrel({"doctor", "client", "--json"});
        QCOMPARE(json.exitCode, 1);
        QJsonParseError error;
        const QJsonObject report = QJsonDocument::fromJson(json.out, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, json.out.constData());
        QCOMPARE(report.value("ok"), QJsonValue(false));
        // Stays false if the report has no same-account entry. The loop alone would pass on an
        // empty list, so the check after it is what demands the entry.
        bool named = false;
        for (const QJsonValue &check : report.value("checks").toArray())
            if (check["check"] == "same-account") {
                QCOMPARE(check["profile"].toString(), QStringLiteral("client"));
                QCOMPARE(check["ok"], QJsonValue(false));
                named = check["text"].toString().contains("same@example.com");
            }
        QVERIFY(named);

        // Another account for one of them clears it.
        signIn("client", "client@example.com");
        // Only client's token was changed, so the clash has to go without touching work.
        const auto apart = tandrel({"doctor", "client"});
        QVERIFY2(apart.out.contains("✔ signed in as client@example.com"), apart.out.constData());
        QVERIFY2(apart.out.contains("✔ no other profile is signed in as client@example.com"), apart.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestPinsAsAnAccount)
#include "test_pins_as_an_account.moc"
