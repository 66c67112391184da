/*
 * Turns what a program answers about its swimming heats into a list of text lines that can be
 * compared as a whole. swimmingHeatAnswers() asks the source once for its program, then writes the
 * heat and lane settings, the current trial and the trials of a fixed set of runs. trialText()
 * writes one trial and leaves the wording of each event to the caller's function.
 */
#include "swimmingheatanswers.h"

#include "race/swimmingheats.h"
#include "race/swimmingtrial.h"
#include "race/timingprogram.h"

using namespace Wenlo::Vek3::UI;

namespace BoardsTest {

namespace {

template <class Pair>
QString pairText(const Pair &pair)
{
    return QStringLiteral("%1/%2").arg(pair.at(0)).arg(pair.at(1));
}

// Every value of a trial copy, its lanes one line each.
QStringList trialText(const QString &name, const boost::optional<SwimmingTrial> &trial, const EventText &event)
{
    // An absent trial still yields a line, so it differs from a trial whose values are all zero.
    if (!trial)
        return {name + QStringLiteral(" -")};
    const SwimmingTrial &t = *trial;
    // Each literal is filled by its own arg() calls before + joins them, so the second numbers its
    // markers from %1 again. The calls are chained, so the text that event returns must hold no
    // marker such as %5, which a later call would fill.
    QStringList lines{
        QStringLiteral("%1 definition %2 flags %3 start %4 first %5 lap %6 of %7 length %8 rearm %9")
            .arg(name)
            .arg(bool(t.runDefinition))
            .arg(t.raceFlags)
            .arg(event(t.startEvent))
            .arg(t.firstEventTime ? QString::number(*t.firstEventTime) : QStringLiteral("-"))
            .arg(t.lapNumber)
            .arg(t.totalLaps)
            .arg(t.length)
            .arg(t.rearmTime)
        + QStringLiteral(" event %1 heat %2 sex %3 style %4 step %5 inverted %6")
              .arg(int(t.event))
              .arg(t.heat)
              .arg(int(t.sex))
              .arg(int(t.style))
              .arg(int(t.stepHeat))
              .arg(t.isPennetInverted)};
    // Lanes are numbered by their index, from 0, and every entry is written, whatever its bib.
    for (std::size_t lane = 0; lane < t.lanes.size(); ++lane) {
        const SwimmingLane &l = t.lanes.at(lane);
        lines << QStringLiteral("  lane %1 bib %2 place %3 rank %4 touchpad %5 manual %6 flags %7")
                     .arg(lane)
                     .arg(l.bibNumber)
                     .arg(l.place)
                     .arg(l.rank)
                     .arg(pairText(l.touchpadLap), pairText(l.manualLap), pairText(l.laneFlags))
              << QStringLiteral("    touches %1 %2 manual %3 %4 extra %5 start %6")
                     .arg(event(l.lastTouchpadEvent.at(0)), event(l.lastTouchpadEvent.at(1)),
                          event(l.lastManualEvent.at(0)), event(l.lastManualEvent.at(1)), event(l.laneExtraEvent),
                          event(l.laneStartEvent));
    }
    return lines;
}

} // namespace

QStringList swimmingHeatAnswers(BoardDataSource &source, const EventText &event)
{
    const ProgramHold program = source.program();
    const SwimmingHeats *heats = program ? program->swimmingHeats() : nullptr;
    if (!heats)
        return {QStringLiteral("swimmingHeats -")};
    QStringList values{QStringLiteral("raceLaneCount %1").arg(heats->raceLaneCount()),
                       QStringLiteral("showsSideLaps %1").arg(heats->showsSideLaps()),
                       QStringLiteral("countsPerSide %1").arg(heats->countsPerSide()),
                       QStringLiteral("countsHeatLaps %1").arg(heats->countsHeatLaps()),
                       QStringLiteral("keepsStaticRanking %1").arg(heats->keepsStaticRanking())};
    // Counts to the constant LANE_ENTRIES, not to raceLaneCount(), so the number of lines stays
    // fixed and lanes beyond the race's count show their answers too.
    for (int lane = 0; lane < SwimmingTrial::LANE_ENTRIES; ++lane)
        values << QStringLiteral("lane %1 shown %2 printed %3 side %4 tested %5")
                      .arg(lane)
                      .arg(heats->shownLane(lane))
                      .arg(heats->printedLane(uint(lane)))
                      .arg(heats->laneSideOf(1, lane))
                      .arg(heats->isLaneSideTested(1, lane));
    values << trialText(QStringLiteral("currentHeatTrial"), program->currentHeatTrial(), event);
    for (const int run : {-1, 0, 1, 2, 999, 1000}) {
        // Set anew for each run: when lapsOfRun() leaves both unwritten the line ends in 7 7,
        // which tells that case from zeros it wrote.
        uint total = 7;
        uint done = 7;
        heats->lapsOfRun(run, &total, &done);
        values << QStringLiteral("lapsOfRun(%1) %2 %3").arg(run).arg(total).arg(done)
               << trialText(QStringLiteral("heatTrial(%1)").arg(run), program->heatTrial(run), event);
    }
    return values;
}

} // namespace BoardsTest
