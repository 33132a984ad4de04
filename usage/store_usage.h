#pragma once

#include <QObject>

class ProfileStore;
class StarPrompt;
class Telemetry;

// Keeps the usage counts and the star prompt in step with what the store tells: programs
// asked for, failed openings, profiles made and removed, launches, and the slow cycle's
// daily chance to send. Made only for a run that counts (never a demo).
class StoreUsage : public QObject
{
    Q_OBJECT
public:
    StoreUsage(ProfileStore &store, Telemetry &telemetry, StarPrompt *star, QObject *parent = nullptr);
};
