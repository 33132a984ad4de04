#pragma once

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// One clock for every pulsing live dot: a dot binds its halo to `progress` instead of running
// an animation of its own, so many dots cost one timer, and the clock ticks at a low rate and
// only while some dot is on screen. Dots therefore pulse in step. Each tick redraws every
// window with a dot: with the bar and the main window of the demo shown (software scene
// graph), 20 ticks a second cost 2.1 % of a core, 10 cost 1.1 % and 8 cost 0.9 %; a halo that
// grows and fades over 1.4 s still reads as a pulse at 8.
class PulseClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Eased position in the 1.4 s cycle, 0 → 1 (ease-out), then starting over.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    static constexpr int cycleMs = 1400;
    static constexpr int tickMs = 125;

    static PulseClock *instance();
    static PulseClock *create(QQmlEngine *, QJSEngine *);

    double progress() const { return m_progress; }
    bool running() const { return m_timer.isActive(); }

    // Dots on screen hold the clock; it runs while anyone holds it.
    void hold();
    void release();

signals:
    void progressChanged();
    void runningChanged();

private:
    // One per process, also for every QML engine: QML would build its own through a public
    // default constructor instead of asking create().
    explicit PulseClock(QObject *parent = nullptr);
    void tick();

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    QEasingCurve m_easeOut;
    int m_holders = 0;
    double m_progress = 0;
};

// Placed inside a live dot: holds the clock while `active` (the dot is visible in a window
// that is shown), releases it otherwise and when destroyed.
class PulseHold : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit PulseHold(QObject *parent = nullptr) : QObject(parent) {}
    ~PulseHold() override;

    bool active() const { return m_active; }
    void setActive(bool active);

signals:
    void activeChanged();

private:
    bool m_active = false;
};
