// The race statistics printout: per run, for all athletes, one start group
// or every group in turn, the counts of starts and finishes, the bibs that
// did not start, did not arrive or were disqualified, and on request the
// first and last arrivals and the run's first place. Everything is gathered
// before the printer's lock. The searches run as outside forerunner mode on
// this thread alone, so the race's mode and its events stay untouched; the
// first place comes from a ranking of its own, calculated while the live
// ranking's calculation is held off, so the live ranking keeps its criteria
// and rows.

#include "printouts/printer.h"

#include "app/utils.h"
#include "entities/ranking.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/listprintout.h"
#include "printouts/printfformat.h"
#include "printouts/printoutguard.h"
#include "printouts/runresultblock.h"
#include "race/runningrace.h"

#include <QUuid>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const char *const FUNCTION_NAME = "Wenlo::Vek3::UI::Printer::printRaceStatistics";
const QString LINE_END = QStringLiteral("\r\n");
// Value of the group parameter that asks for every group in turn. 0 means all athletes, and other
// values are the group's index plus one, so 3 selects group 2.
constexpr uint BY_GROUP = 999;
using EventBits::NA_FLAG;
using EventBits::NP_FLAG;
using EventBits::SQ_FLAG;
// Speed, annulled, skipped, forerunner and skipped-lap events are not counted.
constexpr qint64 COUNTING_MASK = EventBits::SPEED_BIT_FLAG | EventBits::ANN_FLAG | EventBits::SKIPPED_FLAG |
                                 EventBits::FORERUNNER_FLAG | EventBits::SKIPPED_LAP_FLAG;
// The ranking also leaves out athletes who did not start, did not arrive or were disqualified. The
// counts cannot use this mask, because they need those very events.
constexpr qint64 RANKING_MASK = COUNTING_MASK | NP_FLAG | NA_FLAG | SQ_FLAG;
constexpr uint FORCE_PRINT = 1;

// %s takes the translated "STOP ". The negative form puts a minus where this one has its last
// blank, so both have the same width.
const Printer::FormatText RUN_TIME_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "   %sR ", "R is Run");
const Printer::FormatText NEGATIVE_RUN_TIME_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "   %sR-", "R is Run");
const Printer::FormatText PLACE_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "   %sR", "R is Run");

using EventPtr = Entities::EntityPtr<Entities::Event>;

// One arrival block, filled as far as the data allows. No arrival prints nothing, an arrival
// without a start prints its own line alone, and withTime false leaves out the run time.
struct Arrival
{
    EventPtr arrival;
    EventPtr start;
    BibLineText bibLine;
    bool withTime = false;
    qint64 runTime = 0;
};

struct FirstPlace
{
    bool found = false;
    BibLineText bibLine;
    qint64 netTime = 0;
};

// The gathered numbers of one printed section. Started and classified are not stored but derived
// when printing: 40 registered with 3 not started give 37 started, and 35 arrived with 2
// disqualified give 33 classified.
struct Section
{
    bool withGroup = false;
    QString groupName;
    int registered = 0;
    int notStarted = 0;
    int arrived = 0;
    int notArrived = 0;
    int disqualified = 0;
    QVector<int> notStartedBibs;
    QVector<int> notArrivedBibs;
    QVector<int> disqualifiedBibs;
    Arrival first;
    Arrival last;
    FirstPlace place;
};

// Filled before the printer's mutex is taken and only read afterwards, so printing needs no search
// in the models.
struct Statistics
{
    RaceDataRows race;
    QString runText;
    QVector<Section> sections;
};

// Collects sections for one run. It keeps references to the race and the events model and must not
// outlive them; the groups model may be null.
class StatisticsGathering
{
public:
    StatisticsGathering(RunningRace &race, EventsListModelEx &events,
                        GroupsListModelEx *groups, uint run, bool full,
                        std::function<BibLineText(uint, uint)> bibLine)
        : m_race(race)
        , m_events(events)
        , m_groups(groups)
        , m_run(run)
        , m_full(full)
        , m_bibLine(std::move(bibLine))
    {
    }

    // Walks the run's starts and then its stops, for one group or, with none, for all athletes.
    Section section(const boost::optional<uint> &group) const
    {
        Section section;
        if (group) {
            section.withGroup = true;
            // A group that does not exist keeps an empty name but still gets its section.
            if (m_groups && m_groups->exist(m_run, *group))
                section.groupName = m_groups->getGroupName(m_run, *group);
        }
        forEachEvent(Vek3Enum::QSTART, group, [&](const EventPtr &event) {
            ++section.registered;
            // A not-started athlete has been counted as registered already, which is why started
            // is a difference.
            if (event->getFlag() & NP_FLAG) {
                section.notStartedBibs.append(int(event->getBibNumber()));
                ++section.notStarted;
            }
        });
        EventPtr first;
        EventPtr last;
        forEachEvent(Vek3Enum::QSTOP, group, [&](const EventPtr &event) {
            const qint64 flags = event->getFlag();
            // Leaves before the arrival count and the search for first and last, so a not-arrived
            // event can be neither. Disqualified athletes stay in: they count as arrived and may
            // be first or last.
            if (flags & NA_FLAG) {
                section.notArrivedBibs.append(int(event->getBibNumber()));
                ++section.notArrived;
                return;
            }
            ++section.arrived;
            if (flags & SQ_FLAG) {
                section.disqualifiedBibs.append(int(event->getBibNumber()));
                ++section.disqualified;
            }
            const boost::optional<qint64> ticks = event->getTicks();
            // An event without ticks ranks before any timed one. Only a strictly later or earlier
            // time replaces the event held, so equal times keep the one met first: 500, 700, 700,
            // 300 give the first 700 as last and 300 as first.
            if (!last || (ticks && (!last->getTicks() || *last->getTicks() < *ticks)))
                last = event;
            if (!first || (first->getTicks() && (!ticks || *ticks < *first->getTicks())))
                first = event;
        });
        if (m_full) {
            section.first = arrival(first);
            section.last = arrival(last);
            section.place = firstPlace(group);
        }
        return section;
    }

private:
    template <class Visit>
    void forEachEvent(uint channel, const boost::optional<uint> &group, Visit visit) const
    {
        // The same search record serves the whole walk and carries the position from one search to
        // the next.
        EventInfo info;
        m_events.initSearch(info, false);
        info.logicalChannel = channel;
        info.run = m_run;
        info.excludedFlags = COUNTING_MASK;
        for (EventPtr event = m_events.findNext(info, false); event; event = m_events.findNext(info, false)) {
            // A group asked for without a groups model matches nobody, so its counts are all 0.
            const bool inGroup = !group || (m_groups && m_groups->isOfGroup(uint(event->getBibNumber()),
                                                                           uint(event->getRun()), group) == group);
            if (inGroup)
                visit(event);
            // The next search goes on from the following event, so this one is not visited twice.
            // At the end of the list there is nothing to go on from and the walk stops.
            info.current = m_events.move(event, 1);
            if (!info.current)
                break;
        }
    }

    // Looks up the start that belongs to the arrival and works out the run time. Each early return
    // leaves a block that printArrival can still print in part.
    Arrival arrival(const EventPtr &event) const
    {
        Arrival block;
        block.arrival = event;
        if (!event)
            return block;
        block.start = m_events.findStart(QVariant(), 0, 0, event, true, true);
        if (!block.start)
            return block;
        block.bibLine = m_bibLine(uint(event->getBibNumber()), uint(event->getRun()));
        // The bib line is already set here, so the block prints both events but no time: a start
        // that did not take place gives none.
        if (block.start->getFlag() & NP_FLAG)
            return block;
        Result result;
        m_events.calcEventTimes(QVariant(), int(event->getBibNumber()), int(event->getRun()),
                                int(event->getLogicalChannel()), event, false, result, nullptr, boost::none, 0, false,
                                true);
        block.withTime = true;
        // The computed run time is preferred; without one, the plain difference between arrival
        // and start stands in.
        block.runTime = result.RunTime ? *result.RunTime : m_events.ticksDifference(event, block.start);
        return block;
    }

    // Calculates a run ranking for the finish channel in a temporary model and takes its row of
    // rank 1.
    FirstPlace firstPlace(const boost::optional<uint> &group) const
    {
        FirstPlace place;
        // The random identifier keeps this model's name apart from that of any other ranking.
        RankingsListModelEx ranking(&m_race, QUuid::createUuid().toString(QUuid::WithoutBraces), false, true);
        ranking.setRankRun(m_run);
        ranking.setRankLogicalChannel(Vek3Enum::QSTOP);
        ranking.setRankNandbit(uint(RANKING_MASK));
        ranking.setRankBibNumber(0);
        ranking.setRankingGroup(group ? boost::optional<int>(int(*group)) : boost::none);
        ranking.setRankResultType(Vek3Enum::RANK_RUN);
        {
            // Never beside the live ranking's own calculation.
            RankingsListModelEx *live = m_race.rankingModel;
            // The lock is optional, hence the pointer: without a live ranking there is nothing to
            // hold off. It ends with this block, as soon as the calculation is done.
            std::unique_ptr<QMutexLocker> hold;
            if (live)
                hold = std::make_unique<QMutexLocker>(&live->calculationMutex());
            ranking.calcRanking(true);
        }
        RankingsListModelEx::RankingPtr row;
        // With nobody classified there is no rank 1, found stays false and the printout leaves out
        // the first place.
        if (!ranking.findRankInGroup(1, boost::none, &row, nullptr) || !row)
            return place;
        place.found = true;
        place.bibLine = m_bibLine(uint(row->getBibNumber()), uint(row->getRun()));
        place.netTime = row->getNetTime();
        return place;
    }

    RunningRace &m_race;
    EventsListModelEx &m_events;
    GroupsListModelEx *m_groups;
    const uint m_run;
    const bool m_full;
    const std::function<BibLineText(uint, uint)> m_bibLine;
};

} // namespace

// Works in two guarded steps, gathering without the mutex and printing with it. If gathering
// fails, the sections completed until then are still printed, and the footer follows in either
// case.
void Printer::printRaceStatistics(uint run, uint group, bool full)
{
    const QString errorText = tr("Error printing statistics");
    Statistics statistics;
    statistics.runText = run == 0 ? tr("All") : QString::number(run);
    guardPrintout(FUNCTION_NAME, errorText, [&] {
        RunningRace *race = runningRace;
        EventsListModelEx *events = eventsModel;
        // Read before the check below, so the heading has its race data even when no section can
        // be gathered.
        statistics.race = readRaceDataRows(race);
        if (!race || !events)
            return;
        // Has to live until the gathering ends, since its effect covers all the searches below.
        const EventsListModelEx::OutsideForerunnerMode outside;
        GroupsListModelEx *groups = groupsModel;
        const StatisticsGathering gathering(*race, *events, groups, run, full, [this](uint bib, uint bibRun) {
            return gatherBibLine(bib, bibRun, false, EventPtr(), true);
        });
        // Stays unset for group 0, which means no group filter; group index 0 is a real group.
        boost::optional<uint> current;
        if (group == BY_GROUP)
            current = 0u;
        else if (group != 0)
            current = group - 1;
        statistics.sections.append(gathering.section(current));
        // Group 0 gets a section whether it exists or not. The following ones are taken until the
        // first gap, so with groups 0, 1 and 3 the last is not reached.
        while (group == BY_GROUP && groups && groups->exist(run, *current + 1)) {
            current = *current + 1;
            statistics.sections.append(gathering.section(current));
        }
    });
    // Printing calls no model; the lambdas reach the printer's own rows.
    const auto printRunTime = [this](qint64 time) {
        const RunningRace *race = runningRace;
        const uint precision = race ? race->timePrecision() : 0;
        printTime(1, 2, precision + Vek3Enum::QFMT_RUNNING, time, 0, 0, false, boost::none);
        printDayOffsetAndLineEnd(time, 2);
    };
    const auto printArrival = [&](const Arrival &block) {
        if (!block.arrival)
            return;
        // Without its start an arrival has no gathered bib line and no run time, so only the event
        // itself is printed.
        if (!block.start) {
            printEvent(block.arrival, boost::none, FORCE_PRINT);
            return;
        }
        printBibLine(block.bibLine, 0);
        printEvent(block.start, boost::none, FORCE_PRINT);
        printEvent(block.arrival, boost::none, FORCE_PRINT);
        if (!block.withTime)
            return;
        printFormattedText(0, 0,
                           trFormat(block.runTime < 0 ? NEGATIVE_RUN_TIME_FORMAT : RUN_TIME_FORMAT).constData(),
                           tr("STOP ").toUtf8().constData());
        printRunTime(block.runTime);
    };
    const auto count = [this](const QString &label, int value) {
        // The label becomes part of the format, so its percent signs have to be doubled first.
        printFormattedText(1, 2, (QByteArray("%3d ") + formatLiteral(label) + "\r\n").constData(), value);
    };
    const auto list = [this](const QString &label, const QVector<int> &bibs) {
        printFormattedText(1, 2, (formatLiteral(label) + " (%d):\r\n").constData(), int(bibs.size()));
        // The dash goes before every bib but the first, and each bib is padded to three places: 5,
        // 12 and 120 print as "  5- 12-120".
        for (int n = 0; n < bibs.size(); ++n) {
            if (n > 0)
                printFormattedText(1, 2, "-");
            printFormattedText(1, 2, "%3d", bibs.at(n));
        }
    };
    const auto printSection = [&](const Section &section) {
        if (section.withGroup)
            printText(1, 2, tr("Group") + QStringLiteral(": ") + section.groupName + LINE_END);
        printEmptyLines(1);
        count(tr("Registered"), section.registered);
        count(tr("Not started"), section.notStarted);
        count(tr("Started"), section.registered - section.notStarted);
        count(tr("Not arrived"), section.notArrived);
        count(tr("Arrived"), section.arrived);
        count(tr("Disqualified"), section.disqualified);
        count(tr("Classified"), section.arrived - section.disqualified);
        printEmptyLines(1);
        list(tr("Not started"), section.notStartedBibs);
        printLineFeed(1);
        list(tr("Not arrived"), section.notArrivedBibs);
        printLineFeed(1);
        list(tr("Disqualified"), section.disqualifiedBibs);
        if (!full)
            return;
        printLineFeed(1);
        printText(1, 2, tr("First arrived") + QStringLiteral(":\r\n"));
        printArrival(section.first);
        printLineFeed(1);
        printText(1, 2, tr("Last arrived") + QStringLiteral(":\r\n"));
        printArrival(section.last);
        // Leaves before the heading, so a section without a first place shows no empty title.
        if (!section.place.found)
            return;
        printLineFeed(1);
        printText(1, 2, tr("First place") + QStringLiteral(":\r\n"));
        printBibLine(section.place.bibLine, 0);
        const qint64 net = section.place.netTime;
        // The sign is added after the translated text, giving "   STOP R-" for a negative net time
        // and a blank in its place otherwise.
        printFormattedText(0, 0, (trFormat(PLACE_FORMAT) + (net < 0 ? "-" : " ")).constData(),
                           tr("STOP ").toUtf8().constData());
        printRunTime(net);
    };

    // Held until the function returns, so output that takes the same mutex cannot come between the
    // title, the sections and the footer.
    QMutexLocker locker(&mutex);
    guardPrintout(FUNCTION_NAME, errorText, [&] {
        printTitleAndRaceData(*this, tr("RACE STATISTICS"), statistics.race);
        printText(1, 2, tr("Run") + QLatin1Char(' ') + statistics.runText + LINE_END);
        for (int index = 0; index < statistics.sections.size(); ++index) {
            // The ruled line only separates sections; a printout with one section has none.
            if (index > 0) {
                printEmptyLines(1);
                printText(1, 2, QString(24, QLatin1Char('_')) + LINE_END);
                printLineFeed(1);
            }
            printSection(statistics.sections.at(index));
        }
    });
    // Stands outside the guard so that a failed body still ends with its footer.
    printListFooter(*this);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
