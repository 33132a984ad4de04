#include "core/profiles_file.h"

#include <QTemporaryDir>
#include <QtTest>

class TestProfilesFile : public QObject
{
    Q_OBJECT

    static Profile sample()
    {
        Profile p;
        p.id = QUuid(QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}"));
        p.name = QStringLiteral("Work");
        p.color = ProfileColor::coral;
        p.home = QStringLiteral("/home/me/.tandrel/work");
        p.origin = ProfileOrigin::tandrel;
        // The 123 milliseconds are there to be lost: the tests below expect the written time to
        // end in 09:30:00Z.
        p.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 123), Qt::UTC);
        return p;
    }

    // The arguments are pasted in without escaping, so a backslash and n in an argument reach the
    // decoder as a JSON escape. The extra text has to bring its own leading comma, since it
    // follows the last value directly.
    static QByteArray record(const QByteArray &createdAt, const QByteArray &extra = {},
                             const QByteArray &color = "sky", const QByteArray &origin = "found",
                             const QByteArray &id = "3F2504E0-4F89-41D3-9A0C-0305E82C3301")
    {
        return "[{\"id\":\"" + id + "\",\"name\":\"n\",\"color\":\"" + color + "\",\"home\":\"/h\",\"origin\":\""
               + origin + "\",\"createdAt\":\"" + createdAt + "\"" + extra + "}]";
    }

private slots:
    void writesTheExactBytes()
    {
        // Neither lastLaunched nor barHidden is set here, and the expected text has no such keys
        // for it, rather than nulls.
        Profile bare = sample();
        Profile full = sample();
        // A quote, a slash and a letter outside ASCII: the first two must be escaped, the last
        // written as plain UTF-8.
        full.name = QStringLiteral("Ac\"me/é");
        // With 999 milliseconds, rounding would give second 06; the expected 05 shows that the
        // fraction is cut off.
        full.lastLaunched = QDateTime(QDate(2025, 4, 2), QTime(8, 0, 5, 999), Qt::UTC);
        full.barHidden = true;
        // Keys are in alphabetical order, a space stands on both sides of each colon, ids are in
        // upper case without braces, and no newline follows the last bracket. A change to any of
        // these fails the comparison.
        const QByteArray expected =
            "[\n"
            "  {\n"
            "    \"color\" : \"coral\",\n"
            "    \"createdAt\" : \"2025-03-01T09:30:00Z\",\n"
            "    \"home\" : \"\\/home\\/me\\/.tandrel\\/work\",\n"
            "    \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
            "    \"name\" : \"Work\",\n"
            "    \"origin\" : \"tandrel\"\n"
            "  },\n"
            "  {\n"
            "    \"barHidden\" : true,\n"
            "    \"color\" : \"coral\",\n"
            "    \"createdAt\" : \"2025-03-01T09:30:00Z\",\n"
            "    \"home\" : \"\\/home\\/me\\/.tandrel\\/work\",\n"
            "    \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
            "    \"lastLaunched\" : \"2025-04-02T08:00:05Z\",\n"
            "    \"name\" : \"Ac\\\"me\\/\xC3\xA9\",\n"
            "    \"origin\" : \"tandrel\"\n"
            "  }\n"
            "]";
        QCOMPARE(ProfilesFile::encodeProfiles({bare, full}), expected);
    }

    void roundTripsExceptFractionalSeconds()
    {
        Profile p = sample();
        // Rounding this half second up would carry into the next day, so the expected 23:59:59
        // also guards the date.
        p.lastLaunched = QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59, 500), Qt::UTC);
        p.barHidden = false;
        const auto back = ProfilesFile::decodeProfiles(ProfilesFile::encodeProfiles({p}));
        QVERIFY(back);
        Profile expected = p;
        expected.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0), Qt::UTC);
        expected.lastLaunched = QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59), Qt::UTC);
        QCOMPARE(back->size(), 1);
        QVERIFY(back->first() == expected);
    }

    // A hand-edited "\ud800" reads as half a surrogate pair, which has no UTF-8 form: it is
    // written back escaped, so the name neither changes nor stops the file from reading.
    void keepsUnpairedSurrogatesAndControlCharacters()
    {
        Profile p = sample();
        p.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0), Qt::UTC);
        // The literal is in two parts because b is a hex digit and would otherwise be read into
        // \xD800. Once joined, b keeps the two half surrogates apart, so neither has a partner,
        // while the emoji is a proper pair.
        p.name = QStringView(u"a\xD800" u"b\xDC00\U0001F600\x01").toString();
        const QByteArray bytes = ProfilesFile::encodeProfiles({p});
        QVERIFY(bytes.contains("\"name\" : \"a\\ud800b\\udc00\xF0\x9F\x98\x80\\u0001\""));
        const auto back = ProfilesFile::decodeProfiles(bytes);
        QVERIFY(back);
        QCOMPARE(back->size(), 1);
        QCOMPARE(back->first().name, p.name);
    }

    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::newRow("plain") << record("2025-03-01T09:30:00Z") << true;
        QTest::newRow("lower-case id") << record("2025-03-01T09:30:00Z", {}, "sky", "tandrel",
                                                 "3f2504e0-4f89-41d3-9a0c-0305e82c3301") << true;
        QTest::newRow("unknown keys ignored") << record("2025-03-01T09:30:00Z", ",\"extra\":[1]") << true;
        QTest::newRow("escaped solidus") << QByteArray(record("2025-03-01T09:30:00Z")).replace("/h", "\\/h") << true;
        QTest::newRow("fractional second") << record("2025-03-01T09:30:00.123Z") << false;
        QTest::newRow("numeric offset") << record("2025-03-01T09:30:00+01:00") << false;
        QTest::newRow("hour 24") << record("2025-03-01T24:00:00Z") << false;
        QTest::newRow("no such day") << record("2025-02-30T09:30:00Z") << false;
        QTest::newRow("no zone") << record("2025-03-01T09:30:00") << false;
        QTest::newRow("unknown colour") << record("2025-03-01T09:30:00Z", {}, "mauve") << false;
        QTest::newRow("unknown origin") << record("2025-03-01T09:30:00Z", {}, "sky", "cli") << false;
        QTest::newRow("braced id") << record("2025-03-01T09:30:00Z", {}, "sky", "found",
                                             "{3F2504E0-4F89-41D3-9A0C-0305E82C3301}") << false;
        QTest::newRow("id with final newline") << record("2025-03-01T09:30:00Z", {}, "sky", "found",
                                                        "3F2504E0-4F89-41D3-9A0C-0305E82C3301\\n") << false;
        QTest::newRow("date with final newline") << record("2025-03-01T09:30:00Z\\n") << false;
        QTest::newRow("non-ASCII digit in date") << record("2025-03-0\u0661T09:30:00Z") << false;
        QTest::newRow("non-ASCII letter in id") << record("2025-03-01T09:30:00Z", {}, "sky", "found",
                                                         "3F2504E0-4F89-41D3-9A0C-0305E82C330\uff21") << false;
        QTest::newRow("short id") << record("2025-03-01T09:30:00Z", {}, "sky", "found", "3F2504E0") << false;
        QTest::newRow("bad lastLaunched") << record("2025-03-01T09:30:00Z", ",\"lastLaunched\":\"yesterday\"") << false;
        QTest::newRow("barHidden as string") << record("2025-03-01T09:30:00Z", ",\"barHidden\":\"true\"") << false;
        QTest::newRow("missing name") << QByteArray(record("2025-03-01T09:30:00Z")).replace("\"name\":\"n\",", "") << false;
        QTest::newRow("not an array") << QByteArray("{}") << false;
        QTest::newRow("truncated") << QByteArray(record("2025-03-01T09:30:00Z")).chopped(3) << false;
    }

    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        // One good record ahead of the one under test: a bad record fails the whole file.
        const QByteArray good = ProfilesFile::encodeProfiles({sample()});
        // Joins two arrays into one: the good text loses its final newline and bracket, and the
        // tested text loses its opening bracket. For the row {} only a brace is left, which is
        // still unreadable, as expected.
        const QByteArray both = good.chopped(2) + ",\n" + bytes.mid(1);
        QCOMPARE(ProfilesFile::decodeProfiles(bytes).has_value(), readable);
        const auto list = ProfilesFile::decodeProfiles(both);
        QCOMPARE(list.has_value(), readable);
        if (readable)
            QCOMPARE(list->size(), 2);
    }

    void writesAtomicallyAndMovesUnreadableAside()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("profiles.json"));
        QCOMPARE(ProfilesFile::read(file).status, ProfilesFile::ReadStatus::missing);
        QVERIFY(ProfilesFile::write(file, {sample()}));
        QCOMPARE(ProfilesFile::read(file).status, ProfilesFile::ReadStatus::ok);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("profiles.json")});
        // It names every home: private to its owner, also where an earlier version left it open.
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QCOMPARE(QFile::permissions(file), ownerOnly);
        QVERIFY(QFile::setPermissions(file, ownerOnly | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(ProfilesFile::write(file, {sample()}));
        QCOMPARE(QFile::permissions(file), ownerOnly);

        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("[{\"id\": oops");
        broken.close();
        QCOMPARE(ProfilesFile::read(file).status, ProfilesFile::ReadStatus::unreadable);
        const QString aside = ProfilesFile::moveAside(file);
        QVERIFY(aside.contains(QRegularExpression(QStringLiteral("profiles\\.json\\.unreadable-\\d{8}-\\d{6}$"))));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("[{\"id\": oops"));
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestProfilesFile)
#include "test_profiles_file.moc"
