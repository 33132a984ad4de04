/*
 * Turns the store's signals into counter increments and daily ticks. All wiring happens in the
 * constructor, and the counting lambdas use this object as context, so destroying it ends the
 * counting.
 */
#include "usage/store_usage.h"

#include "store/profile_store.h"
#include "usage/star_prompt.h"
#include "usage/telemetry.h"

StoreUsage::StoreUsage(ProfileStore &store, Telemetry &telemetry, StarPrompt *star, QObject *parent)
    : QObject(parent)
{
    using Event = Telemetry::Event;
    using Program = ProfileStore::Program;
    // A program other than app or ide counts as agyOpens, so a new Program value lands there until
    // it gets its own case. The lambda holds telemetry by reference, so telemetry must outlive
    // this object.
    connect(&store, &ProfileStore::programRequested, this, [&telemetry](Program program) {
        telemetry.count(program == Program::app   ? Event::desktopOpens
                        : program == Program::ide ? Event::ideOpens
                                                  : Event::agyOpens);
    });
    connect(&store, &ProfileStore::openFinished, this, [&telemetry](const QUuid &, bool success) {
        if (!success)
            telemetry.count(Event::openErrors);
    });
    connect(&store, &ProfileStore::profileCreated, this, [&telemetry] { telemetry.count(Event::profilesCreated); });
    connect(&store, &ProfileStore::profileRemoved, this, [&telemetry] { telemetry.count(Event::profilesDeleted); });
    connect(&store, &ProfileStore::slowCycle, this, [&store, &telemetry] {
        telemetry.tick({int(store.profiles().size()), store.floatingBar(), store.terminal()});
    });
    if (star) {
        connect(&store, &ProfileStore::launched, star, &StarPrompt::noteLaunch);
        star->start();
    }
}
