#include "demo_options.h"
#include "core/paths.h"
#include "store/profile_store.h"
#include "ui/profiles/profile_list_model.h"
#include "store_test_seam.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using R = ProfileListModel::Role;

namespace {

// Reads names through rowCount, index and data, as a view would, so it shows the model's own order
// and not the store's. An empty model gives an empty list.
QStringList namesOf(const ProfileListModel &model)
{
    QStringList names;
    for (int i = 0; i < model.rowCount(); ++i)
        names.append(model.data(model.index(i), R::NameRole).toString());
    return names;
}

// Roles named in every dataChanged emission, per row.
QMap<int, QSet<int>> changedRoles(const QSignalSpy &spy)
{
    // A QMap keeps its rows sorted, which lets a caller compare keys() with a list in ascending
    // order.
    QMap<int, QSet<int>> changed;
    for (const QList<QVariant> &args : spy) {
        // dataChanged carries the first index, the last index and the role list. An emission over
        // rows 2 to 3 with two roles adds both roles to both rows. An empty role list, Qt's way of
        // saying that everything may have changed, adds nothing here, so a row announced that way
        // looks untouched.
        const auto from = args.at(0).toModelIndex(), to = args.at(1).toModelIndex();
        for (int row = from.row(); row <= to.row(); ++row)
            for (int role : args.at(2).value<QList<int>>())
                changed[row].insert(role);
    }
    return changed;
}

}

// The model follows the store in place: scans redraw the rows they touch, list changes
// insert, remove and move rows; nothing resets.
class TestProfileListModel : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // The model holds a plain pointer to the store and the tester watches the model, so the order
    // of these three members matters: C++ destroys them from last to first, the same order cleanup
    // uses.
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<ProfileListModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // Takes its index from the store's list, so after setProfiles the same number may mean another
    // profile.
    const Profile &profile(int i) const { return m_store->profiles().at(i); }

private slots:
    // The temporary home belongs to the test object and is shared by all tests; only the store,
    // model and tester are rebuilt.
    void init()
    {
        // Comes before the store is built, so that paths worked out during construction already
        // use the temporary home.
        Paths::overrideRealHomeForTesting(m_home.path());
        // Demo rows: Work (2 sessions, app open), Personal (main, app open), Acme (1 session),
        // Sidekick, Team (signed out). Work is selected.
        m_store = std::make_unique<ProfileStore>(demoOptions());
        m_model = std::make_unique<ProfileListModel>(m_store.get());
        // Listens to the model's signals and checks that they agree with its rows, for instance
        // that an announced insertion matches the new row count. In QtTest mode a mismatch fails
        // the running test, so every test here also checks the model's contract without asserting
        // it.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanup()
    {
        // Watcher first, then the model, then the store it points to; the other way round would
        // leave a pointer to a deleted object.
        m_tester.reset();
        m_model.reset();
        m_store.reset();
    }

    // Fixes the starting state that other tests build on: row 0 is selected, row 3 is idle and row
    // 4 is signed out.
    void rowsCarryRecordAndLiveState()
    {
        QCOMPARE(namesOf(*m_model), (QStringList{"Work", "Personal", "Acme", "Sidekick", "Team"}));
        const auto at = [&](int row, R role) { return m_model->data(m_model->index(row), role); };
        QCOMPARE(at(0, R::SessionsRole).toInt(), 2);
        QCOMPARE(at(0, R::SessionTooltipRole).toString(), QStringLiteral("2 agy sessions running"));
        QCOMPARE(at(0, R::RunningSummaryRole).toString(), QStringLiteral("App open · 2 in terminal"));
        QCOMPARE(at(1, R::IsMainRole).toBool(), true);
        QCOMPARE(at(1, R::DisplayHomeRole).toString(), QStringLiteral("~"));
        QCOMPARE(at(2, R::DisplayHomeRole).toString(), QStringLiteral("~/.tandrel/acme"));
        // Acme has one session, and the tooltip is written only from two up, so it is empty
        // although the row counts as active.
        QCOMPARE(at(2, R::SessionTooltipRole).toString(), QString());
        QCOMPARE(at(2, R::ActiveRole).toBool(), true);
        QCOMPARE(at(3, R::ActiveRole).toBool(), false);
        QCOMPARE(at(4, R::SignInRole).toString(), QStringLiteral("signedOut"));
        QCOMPARE(at(4, R::ChipTextRole).toString(), QStringLiteral("Not signed in"));
        QCOMPARE(m_model->selectedIndex(), 0);
        // value() takes the role's name instead of its number.
        QCOMPARE(m_model->value(2, QStringLiteral("badgeLetter")).toString(), QStringLiteral("A"));
    }

    // A scan's result lands as one change of state: one row redrawn once, or nothing at all.
    void oneScanRedrawsOnlyTheRowItChanges_data()
    {
        QTest::addColumn<bool>("newSession");
        // One expected count serves both signals, the model's dataChanged and the store's
        // statesChanged.
        QTest::addColumn<int>("emissions");
        QTest::newRow("a session starts under Sidekick") << true << 1;
        QTest::newRow("nothing changed") << false << 0;
    }
    void oneScanRedrawsOnlyTheRowItChanges()
    {
        QFETCH(bool, newSession);
        QFETCH(int, emissions);
        const int row = 3;
        // Starts from what the store already holds, so the inserted entries are the only
        // difference. Without them the scan equals the current state and has to stay silent.
        SessionScan::Scan scan{m_store->sessions(), m_store->sessionDetails()};
        if (newSession) {
            // Scan results are keyed by standardized home path, not by profile id; a differently
            // written path would match no profile.
            const QString home = Paths::standardizedPath(profile(row).home);
            // The count and the session's details change together. Handled one after the other
            // they could redraw the row twice, which the expected count of 1 rules out.
            scan.counts.insert(home, 1);
            scan.sessions.insert(home, {{4242, m_home.path() + QStringLiteral("/src"), {}, 0}});
        }
        QSignalSpy data(m_model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy states(m_store.get(), &ProfileStore::statesChanged);

        // Sessions, desktop and IDE state go in with a single call; the last two are passed back
        // unchanged.
        StoreTestSeam(*m_store).setRunning(scan, m_store->desktopOpen(), m_store->ideOpen());

        QCOMPARE(data.count(), emissions);
        QCOMPARE(states.count(), emissions);
        // With no emission the spies are empty, and at(0) would be out of range.
        if (emissions) {
            QCOMPARE(data.at(0).at(0).toModelIndex().row(), row);
            QCOMPARE(data.at(0).at(1).toModelIndex().row(), row);
            // The signal lists the ids of the profiles whose state changed, here exactly one.
            QCOMPARE(states.at(0).at(0).value<QList<QUuid>>(), QList<QUuid>{profile(row).id});
            QCOMPARE(m_store->state(profile(row).id).sessions, 1);
            QCOMPARE(m_store->state(profile(row).id).sessionDetails.size(), 1);
        }
    }

    // Each live change touches only the rows and roles it changes.
    void liveChangesUpdateRowsInPlace_data()
    {
        // Picks the case in the switch of the test body.
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("row");
        // A lower bound: further roles may be announced too, except the name, which is checked
        // separately.
        QTest::addColumn<QList<int>>("mustChange");
        // Sidekick goes from no session to one, so it also becomes active. The session tooltip is
        // left out because it is empty for one session just as for none.
        QTest::newRow("a session starts") << 0 << 3 << QList<int>{R::SessionsRole, R::ActiveRole, R::RunningSummaryRole, R::AgyStatusRole, R::BarTooltipRole, R::AccessibleNameRole};
        QTest::newRow("the IDE opens") << 1 << 3 << QList<int>{R::IdeOpenRole, R::ActiveRole, R::RunningSummaryRole, R::AccessibleNameRole};
        QTest::newRow("a sign-in is read") << 2 << 4 << QList<int>{R::SignInRole, R::EmailRole, R::ChipTextRole, R::AccountLineRole, R::PanelStatusRole, R::BarTooltipRole, R::AccessibleNameRole};
        QTest::newRow("the selection moves") << 3 << 2 << QList<int>{R::SelectedRole};
        // Only the details change, not the count, so the roles built from the count are not
        // required.
        QTest::newRow("a session's folder is read") << 4 << 3 << QList<int>{R::SessionRowsRole, R::SessionFoldersRole};
    }
    void liveChangesUpdateRowsInPlace()
    {
        QFETCH(int, change);
        QFETCH(int, row);
        QFETCH(QList<int>, mustChange);
        QSignalSpy data(m_model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
        // A persistent index turns invalid when its row is removed or the model is reset, so its
        // survival shows that the row was updated in place.
        const QPersistentModelIndex kept = m_model->index(row);

        switch (change) {
        case 0: {
            // Each seam call gets a changed copy of the current map, so the other profiles keep
            // their values and their rows stay quiet.
            auto sessions = m_store->sessions();
            sessions.insert(Paths::standardizedPath(profile(row).home), 1);
            StoreTestSeam(*m_store).setSessions(sessions);
            break;
        }
        // Open IDEs are given by profile id, while sessions and their details are keyed by home
        // path.
        case 1: StoreTestSeam(*m_store).setIdeOpen({profile(row).id}); break;
        case 2: {
            auto auth = m_store->auth();
            auth.insert(profile(row).id, AgyAuth{true, QStringLiteral("t@team.dev"), std::nullopt});
            StoreTestSeam(*m_store).setAuth(auth);
            break;
        }
        // Selection goes through the store's public setter and needs no seam.
        case 3: m_store->setSelection(profile(row).id); break;
        case 4: {
            auto details = m_store->sessionDetails();
            details.insert(Paths::standardizedPath(profile(row).home), {{4242, m_home.path() + QStringLiteral("/src"), {}, 0}});
            StoreTestSeam(*m_store).setSessionDetails(details);
            break;
        }
        }

        // Adding the counts is enough, since none can be negative: zero means that none of the
        // three signals fired.
        QCOMPARE(reset.count() + inserted.count() + removed.count(), 0);
        QVERIFY(kept.isValid());
        const auto changed = changedRoles(data);
        const QSet<int> expected(mustChange.cbegin(), mustChange.cend());
        QVERIFY2(changed.value(row).contains(expected), "a role that changed was not announced");
        // Catches a model that simply announces all its roles, which the check for required roles
        // alone would let through.
        QVERIFY2(!changed.value(row).contains(R::NameRole), "an unchanged role was announced");
        // Only the selection touches a second row: the one that loses it.
        const QList<int> rows = changed.keys();
        // Work, row 0, is selected at the start. Moving the selection to row 2 therefore touches
        // rows 0 and 2, in the sorted order of the map's keys.
        QCOMPARE(rows, change == 3 ? (QList<int>{0, row}) : QList<int>{row});
        if (change == 3) {
            QCOMPARE(changed.value(0), QSet<int>{R::SelectedRole});
            QCOMPARE(m_model->selectedIndex(), row);
        }
    }

    // The card lists the oldest three sessions' folders as the user reads them, then how many
    // more; the pill's tooltip names every one. Offscreen there is no terminal window to offer.
    void sessionRowsListTheOldestThree()
    {
        const QString home = m_home.path();
        QList<SessionScan::Session> sessions;
        // Five folders: below the home, the home itself, outside it, unknown, and one more below
        // it. Both numbers rise with the position, 100 and 1000 for the first session up to 104
        // and 1004 for the fifth, so the list is already in the order expected on the card.
        for (const QString &folder : {home + "/src/a", home, QStringLiteral("/srv/b"), QString(), home + "/src/e"})
            sessions.append({qint64(100 + sessions.size()), folder, {}, quint64(1000 + sessions.size())});
        sessions[2].folderRemoved = true;
        auto details = m_store->sessionDetails();
        details.insert(Paths::standardizedPath(profile(3).home), sessions);
        // Sets only the details and leaves the count alone, so the texts below have to come from
        // the list of five.
        StoreTestSeam(*m_store).setSessionDetails(details);
        const QVariantList rows = m_model->value(3, QStringLiteral("sessionRows")).toList();
        QStringList shown;
        for (const QVariant &row : rows) {
            shown.append(row.toMap().value("folder").toString());
            QCOMPARE(row.toMap().value("window").toUInt(), 0u);
        }
        QCOMPARE(shown, (QStringList{"~/src/a", "~", "/srv/b (folder removed)"}));
        QCOMPARE(rows.first().toMap().value("pid").toLongLong(), 100);
        // Five sessions less the three shown leaves two.
        QCOMPARE(m_model->value(3, QStringLiteral("sessionsMore")).toString(), QStringLiteral("+2 more"));
        QCOMPARE(m_model->value(3, QStringLiteral("sessionFolders")).toString(),
                 QStringLiteral("~/src/a\n~\n/srv/b (folder removed)\nFolder unknown\n~/src/e"));
        // Demo Work's two sessions: both listed, nothing more.
        QCOMPARE(m_model->value(0, QStringLiteral("sessionRows")).toList().size(), 2);
        QCOMPARE(m_model->value(0, QStringLiteral("sessionsMore")).toString(), QString());
    }

    // A pinned folder that is gone stays listed as pinned, marked, and is never offered to
    // start agy in.
    void goneFoldersAreNotOfferedToStartIn()
    {
        const QString there = m_home.path() + QStringLiteral("/src/there");
        const QString gone = m_home.path() + QStringLiteral("/src/gone");
        QVERIFY(QDir().mkpath(there));
        StoreTestSeam(*m_store).setPinsAsFound({{profile(3).id, gone}, {profile(3).id, there}});
        const auto folders = [&](const char *role) {
            QStringList listed;
            for (const QVariant &row : m_model->value(3, QLatin1String(role)).toList())
                listed.append(row.toMap().value("folder").toString() + (row.toMap().value("gone").toBool() ? " (gone)" : ""));
            return listed;
        };
        QCOMPARE(folders("pinnedFolders"), (QStringList{gone + " (gone)", there}));
        QCOMPARE(folders("startFolders"), QStringList{there});
        // Gone since the last look: no longer offered after the next.
        QVERIFY(QDir(there).removeRecursively());
        StoreTestSeam(*m_store).setPinsAsFound({{profile(3).id, gone}, {profile(3).id, there}});
        QCOMPARE(folders("startFolders"), QStringList());
    }

    // Main's sign-in unread behind a locked keyring says so where the sign-in shows; another
    // profile not read yet stays blank.
    void lockedKeyringIsNamedForMain()
    {
        // Works on a copy. A missing entry means the sign-in was not read, which differs from a
        // record that says signed out.
        QHash<QUuid, AgyAuth> auth = m_store->auth();
        auth.remove(profile(1).id); // Personal, the main profile
        auth.remove(profile(3).id);
        // The second argument marks the keyring as locked.
        StoreTestSeam(*m_store).setAuth(auth, true);
        QCOMPARE(m_model->value(1, QStringLiteral("signIn")).toString(), QStringLiteral("unread"));
        QCOMPARE(m_model->value(1, QStringLiteral("chipText")).toString(), QStringLiteral("Keyring locked"));
        QCOMPARE(m_model->value(1, QStringLiteral("accountStatus")).toString(), QStringLiteral("Keyring locked"));
        QCOMPARE(m_model->value(1, QStringLiteral("panelStatus")).toString(), QStringLiteral("Keyring locked"));
        QCOMPARE(m_model->value(1, QStringLiteral("accountLine")).toString(),
                 QStringLiteral("The desktop keyring is locked. Unlock it to see who is signed in."));
        // This profile is just as unread, but the keyring text belongs to the main one, so it
        // stays blank.
        QCOMPARE(m_model->value(3, QStringLiteral("chipText")).toString(), QString());
        QCOMPARE(m_model->value(3, QStringLiteral("panelStatus")).toString(), QString());
        // The records are the same as before and only the flag differs, so that alone has to
        // refresh the row. Main then reads like any unread profile.
        StoreTestSeam(*m_store).setAuth(auth, false);
        QCOMPARE(m_model->value(1, QStringLiteral("chipText")).toString(), QString());
    }

    // Here the store does receive a different session map, but nothing in it belongs to a row; the
    // desktop state is set to the value it already has.
    void unchangedScanEmitsNothing()
    {
        QSignalSpy data(m_model.get(), &QAbstractItemModel::dataChanged);
        auto sessions = m_store->sessions();
        sessions.insert(QStringLiteral("/elsewhere"), 4);  // a home no profile has
        StoreTestSeam(*m_store).setSessions(sessions);
        StoreTestSeam(*m_store).setDesktopOpen(m_store->desktopOpen());
        QCOMPARE(data.count(), 0);
    }

    // List changes keep surviving rows (and indexes into them) while the order follows the store.
    void listChangesInsertRemoveAndMove_data()
    {
        QTest::addColumn<QStringList>("order");  // new store order; a new name is a new profile
        QTest::addColumn<int>("changes");        // rows removed, inserted and moved, each run at once
        QTest::newRow("remove the middle") << QStringList{"Work", "Personal", "Sidekick", "Team"} << 1;
        // The two rows are not neighbours, so they leave as two separate runs.
        QTest::newRow("remove first and last") << QStringList{"Personal", "Acme", "Sidekick"} << 2;
        QTest::newRow("add at the end") << QStringList{"Work", "Personal", "Acme", "Sidekick", "Team", "Client"} << 1;
        QTest::newRow("add at the front") << QStringList{"Client", "Work", "Personal", "Acme", "Sidekick", "Team"} << 1;
        // One of the five rows can stay where it is while the other four move around it, hence 4
        // and not 5.
        QTest::newRow("reverse") << QStringList{"Team", "Sidekick", "Acme", "Personal", "Work"} << 4;
        // Personal and Sidekick go in two removals, as Acme lies between them. New is one
        // insertion, and Acme passing Work is one move: 2 + 1 + 1 = 4.
        QTest::newRow("move, add and remove at once") << QStringList{"Acme", "New", "Work", "Team"} << 4;
        // The three old rows are neighbours and so are the three new ones, giving one removal and
        // one insertion.
        QTest::newRow("three gone, three new") << QStringList{"Work", "One", "Two", "Three", "Team"} << 2;
        QTest::newRow("empty") << QStringList{} << 1;
    }
    void listChangesInsertRemoveAndMove()
    {
        QFETCH(QStringList, order);
        QFETCH(int, changes);
        QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(m_model.get(), &QAbstractItemModel::rowsMoved);
        // Holds an index for each profile that is in both the old and the new list, under its
        // name.
        QHash<QString, QPersistentModelIndex> kept;
        QList<Profile> next;
        for (const QString &name : order) {
            const auto existing = m_store->profileNamed(name);
            Profile p = existing.value_or(Profile{});
            if (!existing) {
                // A new profile needs its own id, otherwise it could not be told apart from the
                // others.
                p.id = QUuid::createUuid();
                p.name = name;
                p.home = m_home.path() + QStringLiteral("/.tandrel/") + name;
            } else {
                // Must be taken before setProfiles, while the old position still leads to this
                // profile's row.
                kept.insert(name, m_model->index(m_store->profiles().indexOf(*existing)));
            }
            next.append(p);
        }
        m_store->setProfiles(next);

        QCOMPARE(reset.count(), 0);
        // Only the total is fixed; how it splits into removals, insertions and moves is left to
        // the model.
        QCOMPARE(removed.count() + inserted.count() + moved.count(), changes);
        QCOMPARE(namesOf(*m_model), order);
        QCOMPARE(m_model->rowCount(), order.size());
        // An index that is still valid and shows the same name proves that the row was moved, not
        // removed and inserted again.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            QVERIFY(it.value().isValid());
            QCOMPARE(it.value().data(R::NameRole).toString(), it.key());
        }
        // The selection (Work) follows its row, or is gone with it.
        QCOMPARE(m_model->selectedIndex(), int(order.indexOf(QStringLiteral("Work"))));
    }

    // Hiding then showing clears barHidden; a record change reaches the row's profile value.
    void recordChangesReachTheRow()
    {
        // A copy with the same id, so the store sees a changed record and not a new profile.
        Profile acme = profile(2);
        acme.barHidden = true;
        acme.color = ProfileColor::teal;
        m_store->setProfiles({profile(0), profile(1), acme, profile(3), profile(4)});
        QCOMPARE(m_model->value(2, QStringLiteral("barHidden")).toBool(), true);
        QCOMPARE(m_model->value(2, QStringLiteral("color")).toString(), QStringLiteral("teal"));
        // Compares the whole record, so a field without a role of its own has to arrive as well.
        QCOMPARE(m_model->value(2, QStringLiteral("profile")).value<Profile>(), acme);
    }
};

// Item models and signals need no windows, so a core application is enough.
QTEST_GUILESS_MAIN(TestProfileListModel)
#include "test_profile_list_model.moc"
