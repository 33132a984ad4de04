// What waits for the main window's first frame: after it where the window shows, at once where
// it does not (started in the background), never before it.
#include "ui/app/first_frame.h"

#include <QAtomicInt>
#include <QQuickWindow>
#include <QtTest>

class TestFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void shownWindowWaitsForItsFrame()
    {
        QQuickWindow window;
        window.resize(200, 100);
        QAtomicInt swapped = 0;
        // Direct: under the threaded render loop the signal comes from the render thread.
        connect(&window, &QQuickWindow::frameSwapped, &window, [&swapped] { swapped.ref(); }, Qt::DirectConnection);
        window.show();
        int swappedBefore = -1;
        afterFirstFrame(&window, &window, [&] { swappedBefore = swapped.loadRelaxed(); });
        QTRY_VERIFY(swappedBefore >= 0);
        QVERIFY2(swappedBefore >= 1, "ran before the first frame");
    }

    void hiddenWindowStartsAtOnce()
    {
        QQuickWindow window;
        bool ran = false;
        afterFirstFrame(&window, &window, [&ran] { ran = true; });
        QVERIFY(!ran); // from the event loop, not inside the call
        // A hidden window draws no frame: waiting for one would hold the start until the bound.
        QTRY_VERIFY_WITH_TIMEOUT(ran, 500);
    }
};

QTEST_MAIN(TestFirstFrame)
#include "test_first_frame.moc"
