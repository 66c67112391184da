#pragma once
// An open race for the ranking tests: events stored through the events
// model, the ranking form's list calculated on the test's thread.

#include "openrace.h"
#include "raceevents.h"

#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QTest>

#include <memory>

namespace RankingsTest {

constexpr qint64 SECOND = 50000;
// The race's clock at 10:00.
constexpr qint64 T0 = 36000 * SECOND;

class RankedRace
{
public:
    explicit RankedRace(const QString &configuration = QStringLiteral("SI_AS"))
    {
        m_open = std::make_unique<RaceTest::OpenRace>(configuration);
        // The opening's calculation (no events yet) ends first.
        if (!QTest::qWaitFor([this] { return race().realTimeRankingModel->isRankingValid(); }))
            qWarning("RankedRace: the opening calculation did not end");
    }

    Wenlo::Vek3::UI::RunningRace &race() { return *m_open->race(); }
    // Closes the race and opens it again from its race file.
    void reopen() { m_open->reopen(); }
    Wenlo::Vek3::UI::RankingsListModelEx &form() { return *race().rankingModel; }
    Wenlo::Vek3::UI::EventsListModelEx &events() { return *race().eventsModel; }

    Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>
    add(qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags = 0,
        const boost::optional<double> &penalty = boost::none)
    {
        auto event = RaceTest::makeEvent(race(), bib, run, channel, ticks, flags);
        if (penalty)
            event->setPenalty(penalty);
        return events().add(event);
    }

    // A start at T0 + offset and a finish time later (flags on the finish).
    void finish(qint64 bib, qint64 run, qint64 time, qint64 flags = 0,
                const boost::optional<double> &penalty = boost::none, qint64 offset = 0)
    {
        using namespace Wenlo::Vek3::UI::EventBits;
        add(bib, run, Wenlo::Vek3::UI::Vek3Enum::QSTART, T0 + offset, START_BIT_FLAG);
        add(bib, run, Wenlo::Vek3::UI::Vek3Enum::QSTOP, T0 + offset + time, STOP_BIT_FLAG | flags, penalty);
    }

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

} // namespace RankingsTest
