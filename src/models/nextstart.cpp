// nextStart: the competitor who starts next, from the start order of the
// current run, or from the starts recorded so far in forerunner mode and
// without a start order.

#include "models/eventslistmodelex.h"

#include "biz/eventsbiz.h"
#include "biz/startinglistslistmodel.h"
#include "entities/wenloexception.h"
#include "models/eventflagbits.h"
#include "models/modelprogram.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QDateTime>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr uint TWO_LANE_BIB = 64999;
constexpr uint SECOND_PHASE_RUNS = 99;

using Roles = Biz::StartingListsListModel::Roles;

// Reads one cell as an int. A planned start loses its fraction of a second, so 10:00:05.900 gives
// 36005; a value that does not convert gives 0.
int roleAt(const StartingListsListModelEx &list, int row, int role)
{
    const QVariant value = list.data(list.index(row), role);
    // A planned start is a time of day: its seconds since midnight.
    if (value.type() == QVariant::DateTime)
        return value.toDateTime().time().msecsSinceStartOfDay() / 1000;
    return value.toInt();
}

// Takes the two lists' locks in their order and gives them back in the
// reverse order, also when the scan throws.
class StartOrderLock
{
public:
    StartOrderLock(StartingListsListModelEx &next, StartingListsListModelEx &all)
        : m_next(next)
        , m_all(all)
    {
        // Other code that holds both locks must take next first too, or two threads could each
        // wait for the other.
        m_next.lock();
        m_all.lock();
    }
    ~StartOrderLock()
    {
        m_all.unlock();
        m_next.unlock();
    }
    // A copy would unlock both lists a second time.
    StartOrderLock(const StartOrderLock &) = delete;
    StartOrderLock &operator=(const StartOrderLock &) = delete;

private:
    StartingListsListModelEx &m_next;
    StartingListsListModelEx &m_all;
};

} // namespace

// Outside forerunner mode and with a filled start order, the answer comes from the two lists;
// otherwise it comes from recorded starts or plain counting, depending on whether a bib is given
// and checkStarted is set. A return of 0 means no usable bib. startTime, when given, is filled
// only from the start order and stays none in the other branches.
uint EventsListModelEx::nextStart(bool updateList, const boost::optional<int> &bibNumber, bool backward,
                                  bool checkStarted, boost::optional<int> *startTime)
{
    if (!m_race)
        return 0;
    uint run = m_race->currentRun();
    const ModelProgram &answers = ModelProgram::of(m_race);
    // Second-phase runs use the first phase's run number from here on: run 101 becomes 2, while 99
    // itself is left as it is.
    if (answers.runsInPhases() && run > SECOND_PHASE_RUNS)
        run -= SECOND_PHASE_RUNS;
    if (startTime)
        *startTime = boost::none;
    const int bib = bibNumber.value_or(0);
    qint64 result = bib;

    StartingListsListModelEx *next = m_race->nextStartingListModel;
    StartingListsListModelEx *all = m_race->startingListModel;
    if (next) {
        // updateList counts only when the list is already on this run; on another run setRun is
        // called in its place, whatever the flag says.
        if (next->run() != QVariant(run))
            next->setRun(QVariant(run));
        else if (updateList)
            next->updateList();
    }

    if (!m_forerunnerMode && next && all && next->rowCount() > 0) {
        try {
            StartOrderLock locked(*next, *all);
            const auto firstOfNext = [&] {
                result = roleAt(*next, 0, Roles::BibNumberRole);
                if (startTime)
                    *startTime = roleAt(*next, 0, Roles::StartTimeRole);
            };
            // With checkStarted off, a given bib is stepped past whether or not it has started.
            if (bib != 0 && (!checkStarted || existStart(bib, int(run)))) {
                const int found = all->rowOfBib(bib, int(run));
                const int rows = all->rowCount();
                bool chosen = false;
                if (found >= 0) {
                    const int step = backward ? -1 : 1;
                    // Looks for the nearest neighbour without a recorded start, even with
                    // checkStarted off. With the order 5, 8, 3 and only 8 started, forward from 5
                    // gives 3 and backward from 3 gives 5.
                    for (int row = found + step; row >= 0 && row < rows && !chosen; row += step) {
                        const int candidate = roleAt(*all, row, Roles::BibNumberRole);
                        if (!existStart(candidate, int(run))) {
                            result = candidate;
                            if (startTime)
                                *startTime = roleAt(*all, row, Roles::StartTimeRole);
                            chosen = true;
                        }
                    }
                }
                // Reached without a choice when the bib is not in the order or the walk ran off
                // its end; the first row of next then answers.
                if (!chosen)
                    firstOfNext();
            } else if (bib != 0) {
                // Not started yet: the bib itself, at its own planned start.
                const int row = all->rowOfBib(bib, int(run));
                // result already holds the bib; without a row for it, startTime stays none.
                if (row >= 0 && startTime)
                    *startTime = roleAt(*all, row, Roles::StartTimeRole);
            } else {
                firstOfNext();
            }
        } catch (const std::exception &caught) {
            // After a failure result keeps what it held: the given bib, unless a row had already
            // replaced it.
            Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::EventsListModelEx::nextStart", __FILE__,
                                               __LINE__);
        }
    } else if (bib != 0 && checkStarted) {
        EventInfo info;
        initSearch(info, true);
        info.run = run;
        info.logicalChannel = Vek3Enum::QSTART;
        info.excludedFlags = m_forerunnerMode ? NOT_VALID : NOT_VALID | USED_FORERUNNER_FLAG;
        info.requiredFlags = m_forerunnerMode ? FORERUNNER_FLAG : 0;
        qint64 candidate = bib;
        // Steps on while a start is found, beginning with the given bib itself: with 5 and 6
        // started, forward from 5 gives 7, and a 5 that has not started gives 5.
        for (;;) {
            info.bibNumber = quint32(candidate);
            if (!findNext(info, true))
                break;
            candidate += backward ? -1 : 1;
            // Past the first or the last bib the walk ends with the bib given.
            if (candidate < 1 || candidate > Vek3Enum::QMAX_ATHLETE_NUMBER) {
                candidate = bib;
                break;
            }
        }
        result = candidate;
    } else if (bib != 0) {
        // Recorded starts play no part here. Backward from 1 gives 0, the same answer as for no
        // bib.
        result = backward ? bib - 1 : bib + 1;
    } else if (checkStarted) {
        // Programs that keep marked events exclude ANN_FLAG in place of NOT_VALID. Outside
        // forerunner mode USED_FORERUNNER_FLAG is excluded as well; in it, FORERUNNER_FLAG is
        // required instead.
        qint64 excluded = 0;
        if (answers.keepsMarkedEvents())
            excluded = m_forerunnerMode ? ANN_FLAG : ANN_FLAG | USED_FORERUNNER_FLAG;
        else
            excluded = m_forerunnerMode ? NOT_VALID : NOT_VALID | USED_FORERUNNER_FLAG;
        try {
            result = Biz::EventsBiz().getMaxBibNumberStarted(m_idRace, int(run), excluded,
                                                             m_forerunnerMode ? FORERUNNER_FLAG : 0);
        } catch (const std::exception &) {
            // Logged by the service.
            result = 0;
        }
    } else {
        result = 1;
    }

    const bool twoLanes = answers.racesTwoTracks();
    // result is signed, so a negative number is caught before the cast to uint would make it huge.
    // The highest bib returned is 59999, except that 64999 passes when two tracks are raced.
    if ((result >= 0 && result < 60000) || (twoLanes && result == TWO_LANE_BIB))
        return uint(result);
    return 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
