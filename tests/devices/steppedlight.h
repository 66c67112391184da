#pragma once
// A start light on a stepped clock: its pauses step the clock, and the test
// ticks it in place of the cyclic handler.

#include "app/application.h"
#include "devices/sema.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/steppedtickclock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

namespace DevicesTest {

constexpr qint64 TICK = 5000;
const QDate DAY(2026, 3, 2);

inline qint64 at(const QTime &time)
{
    return Wenlo::Vek3::UI::DateTime::qDateTimeToTicks(QDateTime(DAY, time));
}

struct SteppedLight
{
    SteppedLight(Wenlo::Vek3::UI::Application &application, qint64 start,
                 Wenlo::Vek3::UI::RunningRace *race = nullptr)
        : app(application)
        , clock(start)
        , light(race)
    {
        light.setPause([this](int ms) { clock.advance(qMax(ms, 1) * 50); });
    }
    ~SteppedLight()
    {
        light.setPause({});
        light.waitForGeneratedStarts();
    }

    void tick()
    {
        // Armed, the light asks the handler for its event; the test ticks.
        if (Wenlo::Vek3::UI::CyclicHandlerEx *handler = app.cyclicHandler())
            handler->stopCyclicEvent(6);
        light.sequenceTick(0);
    }
    // Steps the clock by 100 ms and ticks, until until.
    void runTo(qint64 until, const std::function<void()> &afterTick = {})
    {
        while (Wenlo::Vek3::UI::DateTime::getDateTime() + TICK <= until) {
            clock.advance(TICK);
            tick();
            if (afterTick)
                afterTick();
        }
    }

    Wenlo::Vek3::UI::Application &app;
    Wenlo::Vek3::UI::SteppedTickClock clock;
    Wenlo::Vek3::UI::Sema light;
};

} // namespace DevicesTest
