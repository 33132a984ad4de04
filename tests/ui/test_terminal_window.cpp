// The terminal window of an agy session on a real X server (Xvfb): a fixture terminal that owns
// a window runs the fake agy; the session's window is found through its ancestors, and bringing
// it forward sends the window manager the request, which this test catches on the root as a
// manager would.
#include "xvfb_display.h"

#include "core/paths.h"
#include "store/profile_store.h"
#include "platform/process_table.h"
#include "status/fake_agy.h"
#include "status/session_scan.h"
#include "ui/profiles/profile_list_model.h"
#include "ui/desktop/terminal_window.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <QtQml/qqmlextensionplugin.h>
#include <xcb/xcb.h>

Q_IMPORT_QML_PLUGIN(TandrelPlugin)

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

}

class TestTerminalWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir folder;
    FakeAgyProcesses agy;
    std::vector<std::unique_ptr<QProcess>> terminals;
    // The test's own connection, standing where the window manager would.
    xcb_connection_t *manager = nullptr;
    xcb_window_t root = 0;

    static QString terminalPath() { return qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/x-terminal/x-terminal"); }

    // Starts the terminal running the fake agy with that HOME, directly or under a shell that
    // stays in between. Waits (bounded) until the window exists and agy is ready.
    quint32 startTerminal(const QString &home, bool framed, bool throughShell)
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(terminalPath());
        QStringList arguments{FakeAgyProcesses::fixturePath()};
        if (throughShell)
            arguments = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("\"$0\"; :")} + arguments;
        process->setArguments(arguments);
        QProcessEnvironment environment = FakeAgyProcesses::environmentWith({"HOME=" + home});
        if (framed)
            environment.insert(QStringLiteral("X_TERMINAL_FRAMED"), QStringLiteral("1"));
        process->setProcessEnvironment(environment);
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start();
        QByteArray output;
        while (!output.contains("ready\n") && process->waitForReadyRead(10000))
            output += process->readAllStandardOutput();
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("window (\\d+)\n")).match(QString::fromLatin1(output));
        if (!output.contains("ready\n") || !match.hasMatch())
            return 0;
        terminals.push_back(std::move(process));
        return match.captured(1).toUInt();
    }

    static SessionScan::Session onlySessionOf(const QString &home)
    {
        const QList<SessionScan::Session> sessions = SessionScan::agySessionsWithDetail().sessions.value(Paths::standardizedPath(home));
        return sessions.size() == 1 ? sessions.first() : SessionScan::Session{};
    }

    void setClientList(const QList<xcb_window_t> &windows)
    {
        const xcb_atom_t list = atom(manager, "_NET_CLIENT_LIST");
        if (windows.isEmpty())
            xcb_delete_property(manager, root, list);
        else
            xcb_change_property(manager, XCB_PROP_MODE_REPLACE, root, list, XCB_ATOM_WINDOW, 32, uint32_t(windows.size()),
                                windows.constData());
        free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
    }

    // Windows of the _NET_ACTIVE_WINDOW requests from a pager that reached the root so far.
    QList<quint32> activationRequests()
    {
        const xcb_atom_t active = atom(manager, "_NET_ACTIVE_WINDOW");
        while (xcb_generic_event_t *event = xcb_poll_for_event(manager)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
                if (message->type == active && message->format == 32 && message->data.data32[0] == 2)
                    requests.append(message->window);
            }
            free(event);
        }
        return requests;
    }
    QList<quint32> requests;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(QFileInfo(terminalPath()).isExecutable());
        manager = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        QVERIFY(!xcb_connection_has_error(manager));
        root = xcb_setup_roots_iterator(xcb_get_setup(manager)).data->root;
        // Only one client may redirect the root's children: it is the window manager.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t *error =
            xcb_request_check(manager, xcb_change_window_attributes_checked(manager, root, XCB_CW_EVENT_MASK, &mask));
        QVERIFY(!error);
    }

    void cleanupTestCase()
    {
        if (manager)
            xcb_disconnect(manager);
    }

    void cleanup()
    {
        for (const auto &terminal : terminals) {
            terminal->terminate();
            terminal->waitForFinished(10000);
        }
        terminals.clear();
        agy.stopAll();
        setClientList({});
    }

    void findsTheTerminalOfASession_data()
    {
        QTest::addColumn<bool>("framed");
        QTest::addColumn<bool>("clientList");
        QTest::addColumn<bool>("throughShell");
        QTest::newRow("no window manager: the root's children") << false << false << false;
        QTest::newRow("a shell between terminal and agy") << false << false << true;
        QTest::newRow("framed window in the manager's client list") << true << true << false;
    }
    void findsTheTerminalOfASession()
    {
        QFETCH(bool, framed);
        QFETCH(bool, clientList);
        QFETCH(bool, throughShell);
        const QString home = folder.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        // Another terminal's window, listed first, must not be taken for this one.
        const quint32 other = startTerminal(folder.filePath(QStringLiteral("other")), framed, false);
        const quint32 window = startTerminal(home, framed, throughShell);
        QVERIFY(other && window);
        if (clientList)
            setClientList({other, window});

        const SessionScan::Session session = onlySessionOf(home);
        QVERIFY(session.pid > 0);
        const TerminalWindows windows = TerminalWindows::current();
        QCOMPARE(windows.windowFor(session), window);

        // The same pid with another start is a reused pid: not this session's terminal.
        SessionScan::Session reused = session;
        ++reused.startTicks;
        QCOMPARE(windows.windowFor(reused), quint32(0));
    }

    void aSessionOutsideAnyTerminalHasNoWindow()
    {
        const QString home = folder.filePath(QStringLiteral("no-terminal"));
        QVERIFY(startTerminal(folder.filePath(QStringLiteral("beside")), false, false));
        QVERIFY(agy.start(FakeAgyProcesses::fixturePath(), {}, FakeAgyProcesses::environmentWith({"HOME=" + home})));
        const SessionScan::Session session = onlySessionOf(home);
        QVERIFY(session.pid > 0);
        QCOMPARE(TerminalWindows::current().windowFor(session), quint32(0));
    }

    // The list model offers the window for the card's button, and the button's call reaches
    // the window manager as a request for exactly that window.
    void theCardsButtonAsksForTheWindow()
    {
        QTemporaryDir realHome;
        Paths::overrideRealHomeForTesting(realHome.path());
        const quint32 window = startTerminal(realHome.path(), false, false);
        QVERIFY(window);
        ProfileStore store({}, ProfileStore::Mode::headless);
        store.scanNow();
        ProfileListModel model(&store);
        // Tests beside this one may run agy without HOME, which counts for this real home too.
        const qint64 terminalPid = terminals.back()->processId();
        QVariantMap row;
        for (const QVariant &each : model.value(0, QStringLiteral("sessionRows")).toList())
            if (ProcessTable::parent(pid_t(each.toMap().value("pid").toLongLong())) == std::optional<pid_t>(pid_t(terminalPid)))
                row = each.toMap();
        QVERIFY(!row.isEmpty());
        QCOMPARE(row.value("window").toUInt(), window);

        QCOMPARE(activationRequests(), QList<quint32>());
        // The call the card's button makes, from QML, with the row the model gave.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent button(&engine);
        button.setData("import QtQml\nimport Tandrel\n"
                       "QtObject { required property var row; Component.onCompleted: SessionWindows.bringForward(row.window) }",
                       QUrl());
        const std::unique_ptr<QObject> clicked(button.createWithInitialProperties({{QStringLiteral("row"), row}}));
        QVERIFY2(clicked, qPrintable(button.errorString()));
        QTRY_COMPARE(activationRequests(), QList<quint32>{window});
    }
};

int main(int argc, char *argv[])
{
    XvfbDisplay xvfb;
    if (xvfb.display().isEmpty()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    TestTerminalWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_terminal_window.moc"
