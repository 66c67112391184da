/*
 * Puts a fixed series of questions to a board data source and writes the answers as text that can
 * be compared line by line. The program's settings come first, then show-jumping results if the
 * source has events, then names by bib. Empty values become "-", and outputs a call may leave
 * alone start from recognisable presets.
 */
#pragma once
// What the layouts ask of any data source's program (and the show-jumping
// and lap-ranking layouts of its show-jumping results and its athletes'
// names), one answer a line, so TestLayoutGoldens::everyFixtureOpens can
// hold a table to its race.

#include "boards/boarddatasource.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/timingprogram.h"

#include <QString>
#include <QStringList>

namespace BoardsTest {

// The number of lines depends only on hasEvents(): 17 from the program and 14 names, plus 60
// result calls of two lines each, so 151 with events and 31 without.
inline QStringList jumpingAnswers(Wenlo::Vek3::UI::BoardDataSource &source)
{
    using namespace Wenlo::Vek3::UI;
    // An empty optional gives "-", which keeps it distinct from a real 0.
    const auto optional = [](const auto &value) {
        return value ? QString::number(*value) : QStringLiteral("-");
    };
    const auto event = [](const BoardDataSource::EventPtr &e) {
        return e ? QStringLiteral("%1/%2/%3").arg(e->getBibNumber()).arg(e->getRun()).arg(e->getLogicalChannel())
                 : QStringLiteral("-");
    };
    QStringList values;
    // A source without a program answers as a program that says nothing.
    const ProgramHold program = source.program();
    // A bare pointer into what program holds, so program has to stay in scope until the last
    // question.
    const TimingProgram *asked = program.get();
    // Two methods get empty bodies; every other answer is TimingProgram's own default. It is
    // declared outside the if below because asked still points at it afterwards.
    struct : TimingProgram
    {
        void applyRaceConfiguration() override {}
        void printHeader(bool) override {}
    } const none;
    if (!asked)
        asked = &none;
    // The fixtures' events are all in run 1; run 100 asks about a run without any.
    for (const int run : {1, 100}) {
        const boost::optional<ShowJumpingRun> r = asked->showJumpingRun(run);
        // The .arg calls bind tighter than the +, so the second format is filled on its own and
        // numbers its markers from %1 again.
        values << (r ? QStringLiteral("showJumpingRun(%1) type %2 %3 mode %4 rank %5 tableC %6 flags %7 tables %8 %9 "
                                      "max %10 %11 limit %12 %13 optimal %14 duration %15")
                           .arg(run)
                           .arg(r->concourseType)
                           .arg(r->twoPhases)
                           .arg(r->mode)
                           .arg(r->phaseRankType)
                           .arg(r->addPenaltyTableC)
                           .arg(r->tableFlags)
                           .arg(r->tableFISE, r->tableFISE2)
                           .arg(r->maxTime)
                           .arg(r->maxTime2)
                           .arg(r->timeLimit)
                           .arg(r->timeLimit2)
                           .arg(r->optimalTime)
                           .arg(r->startDuration)
                           + QStringLiteral(" phase2 %1 disqualified %2 equal %3 %4 %5 previous %6 correction %7")
                                 .arg(r->takePointForPhase2)
                                 .arg(r->takeDisqualified)
                                 .arg(r->equalPenaltyEqualRankOfRun)
                                 .arg(r->equalPenaltyEqualRank)
                                 .arg(r->equalPenaltyEqualRankFirstPhase)
                                 .arg(r->addPreviousRuns)
                                 .arg(r->addTimeCorrectionAtEnd)
                     : QStringLiteral("showJumpingRun(%1) -").arg(run));
        // Ticks are hundredths times 500: 6001 becomes 3000500, or 60.01 s. The values are zero,
        // exactly and just past the 60 s that jumpingProgram sets as maxTime, one second past it,
        // and 200 s, beyond its timeLimit of 120.
        for (const qint64 hundredths : {0, 6000, 6001, 6100, 20000})
            values << QStringLiteral("timePenaltyOf(%1, %2) %3")
                          .arg(hundredths)
                          .arg(run)
                          .arg(asked->timePenaltyOf(hundredths * 500, run));
    }
    const boost::optional<ShowJumpingPhaseTimer> phase = asked->jumpingPhaseTimer();
    values << (phase ? QStringLiteral("jumpingPhaseTimer state %1 stopped %2 current %3 penalty %4")
                           .arg(phase->state)
                           .arg(optional(phase->stoppedTime))
                           .arg(phase->currentTime)
                           .arg(phase->penalty)
                     : QStringLiteral("jumpingPhaseTimer -"))
           << QStringLiteral("jumpingRunTime %1").arg(optional(asked->jumpingRunTime()))
           << QStringLiteral("ranksLaps %1 takesLastLaps %2").arg(asked->ranksLaps()).arg(asked->takesLastLaps())
           << QStringLiteral("countsPoints %1 boardsPointValue %2")
                  .arg(asked->countsPoints())
                  .arg(asked->boardsPointValue())
           << QStringLiteral("showsRankLap %1 %2")
                  .arg(asked->showsRankLap(TimingProgram::StartCode::Either))
                  .arg(asked->showsRankLap(TimingProgram::StartCode::SingleOnly));

    if (source.hasEvents()) {
        // In the jumping fixtures 12 is clear, 8 eliminated and 20 still running; 14 rides only in
        // "jumpingfault", and 7 has no events.
        for (const uint bib : {7u, 8u, 12u, 14u, 20u}) {
            for (const uint channel : {uint(Vek3Enum::QNO_LOGICAL_CHANNEL), uint(Vek3Enum::QSTOP)}) {
                for (const int kind : {13, 14, 15}) {
                    for (const int carry : {0, 2}) {
                        // Made anew for each call, so no answer leaks into the next; the preset -1
                        // tells untouched points from a computed 0.
                        Result row;
                        boost::optional<qint64> time;
                        double points = -1;
                        const BoardDataSource::EventPtr found = source.calcShowJumpingResult(
                            bib, 1, channel, row, &time, &points, carry, carry != 0, kind);
                        values << QStringLiteral("calcShowJumpingResult(%1, 1, %2, kind %3, carry %4) %5 time %6 "
                                                 "points %7 run %8 total %9")
                                      .arg(bib)
                                      .arg(channel)
                                      .arg(kind)
                                      .arg(carry)
                                      .arg(event(found), optional(time))
                                      .arg(points)
                                      .arg(optional(row.RunTime), optional(row.TotalTime))
                               << QStringLiteral("  lap %1 penalties %2 %3 %4 %5 %6")
                                      .arg(optional(row.LapTime), optional(row.PhasePenalty),
                                           optional(row.FinalPenalty), optional(row.TotalPenalty),
                                           optional(row.PhaseTimePenalty), optional(row.FinalTimePenalty));
                    }
                }
            }
        }
    }

    // A horse's bib is its rider's plus 1000, as 12 and 1012; the jumping fixtures name nobody for
    // 0, 7 and 20.
    for (const int bib : {0, 7, 8, 12, 20, 1008, 1012}) {
        for (const boost::optional<int> &run : {boost::optional<int>(), boost::optional<int>(1)}) {
            // Preset so that a name left untouched differs from one set to empty.
            QString name = QStringLiteral("x");
            QString nation = QStringLiteral("x");
            const bool found = source.getNameByBibNumber(bib, run, name, nation);
            // One arg call takes both texts, so a marker such as %5 inside a name is not replaced
            // by the nation.
            values << QStringLiteral("getNameByBibNumber(%1, %2) %3 \"%4\" \"%5\"")
                          .arg(bib)
                          .arg(optional(run))
                          .arg(found)
                          .arg(name, nation);
        }
    }
    return values;
}

} // namespace BoardsTest
