// SwimmingThread: the ranking printout of a heat (or of every started heat)
// as a job on the global pool.
//
// Each trial is gathered first, without the printer's lock: a copy of the
// trial ranked on its own (the live table keeps what the worker writes), the
// lap rankings and the lanes of their rows. Only then is the trial printed,
// under the lock, so its block stays whole while a touch's line waits at
// most one block. The job writes back only the printed mark.

#include "programs/swimming/swimmingthread.h"

#include "app/programpause.h"
#include "app/utils.h"
#include "database/databasepool.h"
#include "entities/wenloexception.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rundefinitionsettings.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimminglaneranking.h"
#include "programs/swimming/swimminglogging.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QUuid>
#include <QtConcurrent>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr uint LINE_MODE = 1;
constexpr uint ATTRIBUTE = 2;
constexpr uint TIME_TEXT = 0x2000;
// In ticks, which makes a second 50000 ticks.
constexpr qint64 ONE_HOUR = 180000000;
constexpr unsigned long ROW_PAUSE_MS = 2;
// Start bit, annulled, did not start, did not arrive, disqualified.
constexpr qint64 LISTING_EXCLUDED = 929;

// One row of a lap section, ready to print.
struct LapRow
{
    uint rank = 0; // 0: position among the printed rows
    uint lane = 0;
    qint64 netTime = 0;
    uint lastColumn = 0;
};

// A section without rows is kept and prints its title alone.
struct LapSection
{
    uint lap = 0;
    QString title;
    QVector<LapRow> rows;
};

} // namespace

// Returns at once; the work runs on the pool. The job uses this object, so the object must stay
// alive until waitForRankingPrintouts has returned. The mutex guards the job list, which that
// method empties.
void SwimmingThread::printRanking(uint run, uint type)
{
    if (!isValidRun(int(run)) || type > uint(SWEnum::STAMPA_CLASS_TUTTE))
        return;
    const QMutexLocker lock(&m_printJobsMutex);
    m_printJobs.addFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                            [this, run, type] { rankingPrintoutJob(run, type); }));
}

void SwimmingThread::waitForRankingPrintouts()
{
    QList<QFuture<void>> jobs;
    {
        const QMutexLocker lock(&m_printJobsMutex);
        // Takes the list and clears it under the lock, then waits without it, so a new printout
        // can still be queued meanwhile. Jobs queued after this point are not waited for.
        jobs = m_printJobs.futures();
        m_printJobs.clearFutures();
    }
    // A job stores its printed mark through the models, which may call the
    // GUI thread and wait: the GUI thread serves its events while it waits.
    const bool serving = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    for (QFuture<void> &job : jobs) {
        // Only the GUI thread loops here; any other thread goes straight to the blocking wait
        // below.
        while (serving && !job.isFinished())
            Utils::processEvents(1, 0);
        job.waitForFinished();
    }
}

// Prints one trial, or for STAMPA_CLASS_TUTTE each started trial in turn as an official standing.
// Each trial is gathered, printed and marked on its own.
void SwimmingThread::rankingPrintoutJob(uint run, uint requested)
{
    Utils::setCurrentThreadName(QStringLiteral("PrintRankingThread"));
    const bool every = requested == uint(SWEnum::STAMPA_CLASS_TUTTE);
    const auto type = SWEnum::PrintoutType(every ? uint(SWEnum::STAMPA_CLASS_UFFICIALE) : requested);
    const int first = every ? 1 : int(run);
    const int last = every ? TRIALS - 1 : int(run);
    const QVariant rankingSet = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool twoSides = isTwoSides();
    const int config = configurationCode();
    const bool threeManual =
        config == SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO || config == SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI;

    // Printer and program are tested again before each trial, so the job ends if one is gone by
    // then.
    for (int number = first; number <= last && printer && program; ++number) {
        try {
            if (!(trial(number).raceFlags & SWEnum::FLAG_RACE_STARTED))
                continue;
            // Everything below reads this copy, so lanes, places and flags on one printout belong
            // to the same moment.
            const RankedTrial ranked = rankedCopy(number);
            if (ranked.rows.isEmpty())
                continue;
            const SwimmingTrial &t = ranked.trial;
            const uint length = program->getLength(uint(number));
            const auto laneValue = [this](int lane) { return program->getValueFromLaneNumber(uint(lane)); };
            // Rows and events name a bib, not a lane, so the lane is searched in the trial they
            // belong to. The result 0 means not found.
            const auto laneOfBib = [](const SwimmingTrial &of, uint bib) {
                // Bib 0 is a lane without athlete, not an athlete.
                for (int lane = 1; lane <= SWEnum::QMAX_CORSIE && bib != 0; ++lane) {
                    if (of.lanes.at(std::size_t(lane)).bibNumber == bib)
                        return lane;
                }
                return 0;
            };
            // Applies to the lap sections only. A lane with the RITIRATO flag still shows its
            // passages, though the arrival list further down leaves it out.
            const auto printable = [](const SwimmingTrial &of, int lane) {
                const int flags = of.lanes.at(std::size_t(lane)).laneFlags.at(0);
                return (flags & SWEnum::FLAG_LANE_ABITATA) && !(flags & SWEnum::FLAG_LANE_SQUALIFICATO);
            };
            const auto passageTitle = [&](uint lap) {
                return tr("Passage n. %1 (%2)")
                    .arg(lap, 2)
                    .arg(program->getDistanceFromLap(uint(number), lap), 4);
            };

            // --- gather, without the printer's lock
            QVector<LapSection> sections;
            if (type == SWEnum::STAMPA_CLASS_BATTERIE || type == SWEnum::STAMPA_CLASS_UFF_LAP) {
                const bool heats = type == SWEnum::STAMPA_CLASS_BATTERIE;
                const uint laps = uint(qMax(t.totalLaps, 0));
                // With 4 laps the heat type lists laps 1 to 4, while the other stops at 3 because
                // its arrival is printed separately. The test for laps above 0 is needed because 0
                // - 1 on an unsigned value would give a huge limit.
                for (uint lap = 1; lap <= (heats ? laps : laps - 1) && laps > 0; ++lap) {
                    LapSection section;
                    section.lap = lap;
                    section.title = heats && lap == laps ? tr("Arrival") : passageTitle(lap);
                    // The heat type ranks across all matching trials, the other type within this
                    // trial alone.
                    const Entities::EntityList<Entities::Ranking> rows =
                        lapRankingRows(uint(number), lap, !heats, rankingSet);
                    if (rows.isEmpty()) {
                        sections.append(section);
                        continue;
                    }
                    for (const Entities::EntityPtr<Entities::Ranking> &row : rows) {
                        // A short rest for each row, taken while the printer is still free for
                        // others.
                        ProgramPause::pause(ROW_PAUSE_MS);
                        // Rows of this trial use the ranked copy; a row from another heat has to
                        // look its lane up in that heat's own table.
                        const SwimmingTrial owner = int(row->getRun()) == number ? t : trial(int(row->getRun()));
                        const int lane = laneOfBib(owner, uint(row->getBibNumber()));
                        if (lane == 0 || !printable(owner, lane))
                            continue;
                        LapRow printed;
                        const QVariant rank = row->property("Rank");
                        // 0 lets the printing loop number the row itself.
                        printed.rank = heats && rank.isValid() ? rank.toUInt() : 0;
                        printed.lane = laneValue(lane);
                        printed.netTime = row->getNetTime();
                        printed.lastColumn = program->isUsingBibNumbers ? uint(row->getBibNumber()) : uint(row->getRun());
                        section.rows.append(printed);
                    }
                    sections.append(section);
                }
            }
            // The events of the copy listing, in event order, with their lane.
            QVector<QPair<EventPtr, int>> listing;
            if (type == SWEnum::STAMPA_COPIA && eventsModel) {
                EventInfo info;
                eventsModel->initSearch(info, false);
                info.run = quint32(number);
                info.excludedFlags = LISTING_EXCLUDED;
                for (EventPtr e = eventsModel->findNext(info, false); e; e = eventsModel->findNext(info, false)) {
                    const int lane = laneOfBib(t, uint(e->getBibNumber()));
                    if (lane != 0)
                        listing.append(qMakePair(e, lane));
                    // Moves the search position past the event just handled; the end of the list
                    // ends the loop.
                    info.current = eventsModel->move(e, 1);
                    if (!info.current)
                        break;
                }
            }

            // --- print the trial's block under the lock
            bool listPrinted = false;
            {
                // Covers the whole block. The header and result methods called inside lock the
                // same mutex again in this thread.
                const QMutexLocker printing(&printer->mutex);
                const auto print = [this](const QString &text) {
                    printer->printText(LINE_MODE, ATTRIBUTE, text, false);
                };
                printer->printLineFeed(2);
                if (type == SWEnum::STAMPA_COPIA)
                    print(tr(" Unofficial - Backup") + QStringLiteral("\r\n"));
                else if (type == SWEnum::STAMPA_CLASS_MANUALI)
                    print(tr("Manual") + QStringLiteral("\r\n"));
                else
                    print(tr("Official Standing") + QStringLiteral("\r\n"));
                // The heat type spans several trials, so it uses mode 3, without race and heat
                // lines, and a table header with the extra column. The others always name their
                // race and heat.
                if (type == SWEnum::STAMPA_CLASS_BATTERIE) {
                    if (program->isPrintHeader)
                        printHeatHeaderOf(3, number, t, length);
                    printTableHeader(true);
                } else {
                    printHeatHeaderOf(0, number, t, length);
                    printTableHeader(false);
                }

                const uint precision = runningRace ? runningRace->timePrecision() : 0;
                const auto printNet = [&](qint64 net) {
                    printer->printTime(LINE_MODE, ATTRIBUTE, uint(getTimeFormatFlags(net)) | precision | TIME_TEXT,
                                       net, 0, 0, false, boost::none);
                };
                for (const LapSection &section : sections) {
                    print(section.title + QStringLiteral("\r\n"));
                    if (section.rows.isEmpty())
                        continue;
                    uint previous = 0;
                    uint position = 0;
                    for (const LapRow &row : section.rows) {
                        ++position;
                        if (type == SWEnum::STAMPA_CLASS_BATTERIE) {
                            // A row without a rank follows the one before. Ranks 1, 2, 2, 4 print
                            // as 1, 2, blank, 4.
                            const uint rank = row.rank != 0 ? row.rank : previous + 1;
                            print(rank == previous ? QStringLiteral("  ") : QString::asprintf("%2u", rank));
                            previous = rank;
                            print(QString::asprintf("%3u%3u ", row.lane, section.lap));
                            printNet(row.netTime);
                            // Blanks are added only below one hour and with a precision above 2: a
                            // precision of 4 gives two blanks before the last column.
                            const QString pad = row.netTime < ONE_HOUR && precision > 2
                                                    ? QString(int(precision) - 2, QLatin1Char(' '))
                                                    : QString();
                            print(pad + QString::asprintf(" %4u\r\n", row.lastColumn));
                        } else {
                            // Plain counting within the section, so equal times still get
                            // different numbers here.
                            print(QString::asprintf("%2u", position));
                            print(QString::asprintf("%3u%3u ", row.lane, section.lap));
                            printNet(row.netTime);
                            if (threeManual)
                                print(tr(" R2"));
                            printer->printEmptyLines(1);
                        }
                    }
                    printer->printLineFeed(1);
                }

                if (type == SWEnum::STAMPA_COPIA) {
                    // No rank holder is passed, so each line of the copy shows its own rank digit,
                    // even when it repeats.
                    for (const auto &entry : listing)
                        printResultsOf(t, SWEnum::STAMPA_COPIA, entry.first, uint(entry.second), false, nullptr,
                                       false);
                } else if (type != SWEnum::STAMPA_CLASS_BATTERIE) {
                    print(tr("Arrival") + QStringLiteral("\r\n"));
                    // Shared by all arrival lines, so lanes with an equal rank show the digit only
                    // on the first of them.
                    uint holder = 0;
                    const bool manual = type == SWEnum::STAMPA_CLASS_MANUALI;
                    const bool withName = program->isUsingBibNumbers
                                          && (type == SWEnum::STAMPA_CLASS_UFFICIALE
                                              || type == SWEnum::STAMPA_CLASS_UFF_LAP);
                    // Walks the places in order and the lanes within each, so lanes sharing a
                    // place print in lane order. A lane with place 0 never matches, and
                    // disqualified or withdrawn lanes appear only in the lists below.
                    for (uint place = 1; place <= uint(SWEnum::QMAX_CORSIE); ++place) {
                        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
                            const SwimmingLane &entry = t.lanes.at(std::size_t(lane));
                            if (entry.place != place
                                || (entry.laneFlags.at(0)
                                    & (SWEnum::FLAG_LANE_SQUALIFICATO | SWEnum::FLAG_LANE_RITIRATO)))
                                continue;
                            const int side = manual ? manualSideOf(t, lane, twoSides)
                                                    : SwimmingLaneRanking::laneSide(t, lane, twoSides);
                            // May be null for a lane without such an event; printResultsOf then
                            // returns without printing.
                            const EventPtr &touch = manual ? entry.lastManualEvent.at(std::size_t(side))
                                                           : entry.lastTouchpadEvent.at(std::size_t(side));
                            printResultsOf(t, type, touch, uint(lane), true, &holder, withName);
                        }
                    }
                    // Prints the title only when the first matching lane turns up, then joins the
                    // numbers: lanes 3 and 5 give "3-5". The result tells whether anything was
                    // printed.
                    const auto laneList = [&](int flag, const QString &title) {
                        bool any = false;
                        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
                            if (!(t.lanes.at(std::size_t(lane)).laneFlags.at(0) & flag))
                                continue;
                            if (!any) {
                                printer->printLineFeed(1);
                                print(title);
                                printer->printEmptyLines(1);
                                print(tr("Lanes n.:"));
                                printer->printEmptyLines(1);
                            } else {
                                print(QStringLiteral("-"));
                            }
                            any = true;
                            print(QString::number(laneValue(lane)));
                        }
                        return any;
                    };
                    const bool disqualified = laneList(SWEnum::FLAG_LANE_SQUALIFICATO, tr("DISQUALIFIED"));
                    // Both lists are called before their results are combined; calling them inside
                    // the || would skip this one whenever a lane was disqualified.
                    const bool abandoned = laneList(SWEnum::FLAG_LANE_RITIRATO, tr("ABANDON"));
                    listPrinted = disqualified || abandoned;
                }
                printer->printLineFeed(listPrinted ? 2 : 1);
            }

            // --- the printed mark, the only thing written back
            if ((type == SWEnum::STAMPA_CLASS_UFFICIALE || type == SWEnum::STAMPA_CLASS_UFF_LAP)
                && (t.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL)) {
                // Changes the live trial, not the printed copy. For rowing this flag is what makes
                // applyRanking keep the finish from then on.
                updateTrial(number, [](SwimmingTrial &live) { live.raceFlags |= SWEnum::FLAG_RACE_PRINTED; });
                // Runs after the printer's lock is released, because storing through the models
                // may wait for the GUI thread.
                writeRunExtra(uint(number), RunDefinitionSettings::IS_RUN_PRINTED, QJsonValue(true));
            }
        } catch (const std::exception &e) {
            // The loop goes on with the next trial. Lines printed before the failure stay on
            // paper, and the printed mark is not set if the failure came before it.
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SwimmingThread::rankingPrintoutJob",
                                               __FILE__, __LINE__);
            qCWarning(lcSwimming) << "Trial" << number << "left out of the ranking printout";
        }
    }
    // Stands after the loop and outside its try block, so it also runs when a trial has failed.
    Dal_QxORM::removeDatabaseByThread();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
