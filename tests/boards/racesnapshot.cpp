/*
 * Copies the state of the race and the application in the constructor and writes it back in
 * restore(). The application's part goes back first, whatever becomes of the race; then come the
 * board rows and the early checks, and after those the race's own values. Values guarded by a
 * mutex are read and written under it, the rest one at a time, so no test may be changing the race
 * meanwhile.
 */
#include "racesnapshot.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/displayboard.h"
#include "links/serial.h"
#include "models/displayboardslistmodelex.h"
#include "programs/dualtimer/prgbasedual.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QMutexLocker>

using namespace Wenlo::Vek3::UI;

namespace BoardsTest {

namespace {

template <std::size_t N>
std::vector<bool> flagsOf(const std::array<std::atomic<bool>, N> &flags)
{
    std::vector<bool> values;
    for (const std::atomic<bool> &flag : flags)
        values.push_back(flag);
    return values;
}

// Values must hold at least N entries, or at() throws; the vectors passed come from flagsOf() on
// the same arrays.
template <std::size_t N>
void setFlags(std::array<std::atomic<bool>, N> &flags, const std::vector<bool> &values)
{
    for (std::size_t i = 0; i < N; ++i)
        flags.at(i) = values.at(i);
}

// The two-lane programs, whose current track the boards set.
std::vector<PrgBaseDual *> twoLanePrograms(RunningRace &race)
{
    // Null programs are left out, so an index means the same program later only while the same
    // pointers are set. restore() compares programObjects() before it relies on that.
    std::vector<PrgBaseDual *> programs;
    for (PrgBaseDual *program : {static_cast<PrgBaseDual *>(race.prgParallelSlalom),
                                 static_cast<PrgBaseDual *>(race.prgDualTimer), race.prgBaseDual})
        if (program)
            programs.push_back(program);
    return programs;
}

} // namespace

// Members are initialised in the order the class declares them: m_race comes before
// m_programObjects and m_boardRows, whose functions read it. The race must have a running board,
// as the pointer is dereferenced.
RaceSnapshot::RaceSnapshot(Application &app, RunningRace &race)
    : m_app(app)
    , m_serial(race.serial)
    , m_race(race)
    , m_file(app.databaseFileName())
    , m_properties(race)
    , m_board(*race.displayboard.load())
    , m_programObjects(programObjects())
    , m_boardRows(boardRows())
    , m_runningTimeFlags(flagsOf(race.runningTimeFlags))
    , m_trackFlags(flagsOf(race.trackFlags))
    , m_referenceRecord(race.currentReferenceRecord.get())
    , m_programType(race.programType())
    , m_twoLaneState(race.twoLaneStateValue)
    , m_rankingPageCount(race.rankingPageCount.get())
{
    for (int i = 0; i < Application::SOFTWARE_TIMER_COUNT; ++i)
        m_timers.append(app.softwareTimer(i).counter());
    {
        QMutexLocker locker(&race.timeToBeatMutex);
        m_timeToBeatRepeatCount = race.timeToBeatRepeatCount;
    }
    {
        QMutexLocker locker(&race.timeToBeatStateMutex);
        m_timeToBeatResetRequest = race.timeToBeatResetRequest;
    }
    for (const PrgBaseDual *program : twoLanePrograms(race))
        m_currentTracks.push_back(uint(program->boardTrackSide.load()));
    if (m_serial) {
        m_serialTick = m_serial->runningTimeTickValue;
        m_serialSpeeds = m_serial->serialSpeed.get();
    }
    // Marked last, so that commits made by a preparation belong to the state taken.
    m_file.mark();
}

// A field added to BoardRow must be compared here too, or putBackBoardRows() would not notice a
// test's change to it.
bool RaceSnapshot::BoardRow::operator==(const BoardRow &other) const
{
    return key == other.key && rowIndex == other.rowIndex && displayboardIndex == other.displayboardIndex
        && ipAddress == other.ipAddress && data == other.data;
}

QVector<RaceSnapshot::BoardRow> RaceSnapshot::boardRows() const
{
    QVector<BoardRow> rows;
    const DisplayboardsListModelEx *model = m_race.displayboardModel;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const auto board = model->get(row);
        if (board)
            rows.append({board->get_Key(), board->getRowIndex(), board->getDisplayboardIndex(), board->getIPAddress(),
                         board->getData()});
    }
    return rows;
}

bool RaceSnapshot::putBackBoardRows()
{
    if (!m_race.displayboardModel || boardRows() == m_boardRows)
        return true;
    Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Displayboard> rows;
    for (const BoardRow &row : qAsConst(m_boardRows)) {
        auto board = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Displayboard>::create(row.key);
        board->setRowIndex(row.rowIndex);
        board->setDisplayboardIndex(row.displayboardIndex);
        board->setIPAddress(row.ipAddress);
        board->setData(row.data);
        rows.append(board);
    }
    return m_race.displayboardModel->replaceBoards(rows);
}

std::vector<const void *> RaceSnapshot::programObjects() const
{
    // The addresses serve for comparison alone and are not dereferenced. Their order must stay
    // fixed, since restore() compares the vectors entry by entry.
    return {m_race.prgPsegStart,       m_race.prgSingleStart,    m_race.prgGroupStart, m_race.prgPcOnline,
            m_race.prgSimpleStopwatch, m_race.prgShowJumping,    m_race.prgSwimming,   m_race.prgParallelSlalom,
            m_race.prgDualTimer,       m_race.prgBaseDual,       m_race.prgTrainingLight,
            m_race.prgVintageCarsTraining};
}

void RaceSnapshot::restoreApplication()
{
    for (int i = 0; i < Application::SOFTWARE_TIMER_COUNT; ++i) {
        TimerSoftware &timer = m_app.softwareTimer(i);
        // A timer taken idle that now counts is stopped; one taken at 30 that now reads 12 is set
        // to 30.
        if (unsigned(timer.counter()) == m_timers.at(i))
            continue;
        if (m_timers.at(i) == TimerSoftware::IDLE_VALUE)
            timer.stop();
        else
            timer.counter() = m_timers.at(i);
    }
    if (m_serial) {
        m_serial->runningTimeTickValue = m_serialTick;
        m_serial->serialSpeed.set(m_serialSpeeds);
    }
}

bool RaceSnapshot::restore()
{
    restoreApplication();
    // The order counts: the board rows go back before the file is checked, as rows a test stored
    // would otherwise count as a change. A refusal leaves the race only partly put back, so it
    // must not be used again.
    if (!putBackBoardRows() || m_file.changedSinceMark() || programObjects() != m_programObjects)
        return false;
    // The program pointers are known to be unchanged here, so both lists match: with only
    // prgDualTimer and prgBaseDual set, entry 0 belongs to prgDualTimer in each.
    const std::vector<PrgBaseDual *> twoLane = twoLanePrograms(m_race);
    for (std::size_t i = 0; i < twoLane.size(); ++i)
        twoLane.at(i)->boardTrackSide = int(m_currentTracks.at(i));
    m_race.setProgramType(m_programType);
    setFlags(m_race.runningTimeFlags, m_runningTimeFlags);
    setFlags(m_race.trackFlags, m_trackFlags);
    m_race.currentReferenceRecord.set(m_referenceRecord);
    m_race.twoLaneStateValue = m_twoLaneState;
    m_race.rankingPageCount.set(m_rankingPageCount);
    {
        QMutexLocker locker(&m_race.timeToBeatMutex);
        m_race.timeToBeatRepeatCount = m_timeToBeatRepeatCount;
    }
    {
        QMutexLocker locker(&m_race.timeToBeatStateMutex);
        m_race.timeToBeatResetRequest = m_timeToBeatResetRequest;
    }
    return m_board.restore(*m_race.displayboard.load()) && m_properties.restore(m_race);
}

} // namespace BoardsTest
