/*
 * Drives a shared pulse from one timer and counts its holders: the first hold() starts it, the
 * last release() stops it. PulseHold turns a flag into matching calls, so each object counts at
 * most once.
 */
#include "ui/theme/pulse_clock.h"

#include <QJSEngine>
#include <QPointF>

PulseClock::PulseClock(QObject *parent) : QObject(parent), m_easeOut(QEasingCurve::BezierSpline)
{
    // The standard ease-out curve, control points (0.58, 1).
    m_easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &PulseClock::tick);
}

PulseClock *PulseClock::instance()
{
    static PulseClock *clock = new PulseClock;
    return clock;
}

PulseClock *PulseClock::create(QQmlEngine *, QJSEngine *)
{
    PulseClock *clock = instance();
    QJSEngine::setObjectOwnership(clock, QJSEngine::CppOwnership);
    return clock;
}

void PulseClock::hold()
{
    if (m_holders++ > 0)
        return;
    m_elapsed.start();
    m_timer.start();
    // Ticks at once, so a restarted cycle does not show the old progress until the first timeout.
    tick();
    emit runningChanged();
}

void PulseClock::release()
{
    // A release without a hold is ignored, so the count never goes below zero.
    if (m_holders == 0 || --m_holders > 0)
        return;
    m_timer.stop();
    emit runningChanged();
}

void PulseClock::tick()
{
    // Taken from elapsed time, so late ticks do not slow the pulse: 3000 ms is 200 ms into the
    // third cycle, a phase of about 0.14.
    const double phase = double(m_elapsed.elapsed() % cycleMs) / cycleMs;
    const double eased = m_easeOut.valueForProgress(phase);
    if (eased != m_progress) {
        m_progress = eased;
        emit progressChanged();
    }
}

PulseHold::~PulseHold()
{
    if (m_active)
        PulseClock::instance()->release();
}

void PulseHold::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        PulseClock::instance()->hold();
    else
        PulseClock::instance()->release();
    emit activeChanged();
}
