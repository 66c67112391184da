// PrgSwimming: the session menu (the lanes in use) and the race
// configuration menu (the trial's values and lane bibs), pages pushed on the
// main window that the operator closes.

#include "programs/swimming/prgswimming.h"

#include "app/application.h"
#include "app/boxquestion.h"
#include "boards/runningdisplayboard.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString SESSION_PAGE = QStringLiteral("prgs/PrgSwimming/SessionConfigSwimming.qml");
const QString RACE_PAGE = QStringLiteral("prgs/PrgSwimming/RaceConfigSwimming.qml");
constexpr int BOARD_SELECT = 513;
constexpr int BOARD_ARMED = 68;
constexpr int KIND_NONE = 8;
constexpr uint LINE_MODE = 1;
constexpr int LANE_STATE = SWEnum::FLAG_LANE_PRESENTE;

bool isClosing()
{
    const QSharedPointer<Application> application = applicationPointer;
    return !application || application->isClosing();
}

} // namespace

// It pushes the page on the main window and waits for the popping signal. The result tells the
// caller whether to go on, and both menus test it before they use what the operator entered.
bool PrgSwimming::runMenu(const QString &page)
{
    BoxQuestion menu(m_mainItem, "pushMenu");
    menu.setAddArguments({page, QString(), tr("Session configuration")});
    menu.setEndSignal(SIGNAL(popping()));
    return menu.ask([](QObject *) {
        if (const QSharedPointer<Application> application = applicationPointer)
            application->hideWaitPlease();
        return true;
    });
}

// It opens the page that edits trial 0, then prints the lanes not in use, works out totalLanes and
// carries the lane states to the other trials. If no lane was changed, it ends before these steps.
void PrgSwimming::createSessionMenu(bool initialize)
{
    if (!worker)
        return;
    // Only the changes made in this menu count, not a mark left from before.
    worker->updateTrial(0, [](SwimmingTrial &t) {
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            for (int &word : t.lanes.at(std::size_t(lane)).laneFlags)
                word &= ~SWEnum::FLAG_LANE_VARIATA;
        }
    });
    // The worker is tested again because the page was open in between, and the worker or the
    // application may have gone meanwhile.
    if (!runMenu(SESSION_PAGE) || isClosing() || !worker)
        return;
    const SwimmingTrial session = worker->trial(0);
    bool changed = false;
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
        changed = changed || (session.lanes.at(std::size_t(lane)).laneFlags[0] & SWEnum::FLAG_LANE_VARIATA);
    if (!changed)
        return;

    Printer *printer = m_race ? m_race->printer : nullptr;
    bool printed = false;
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
        if (session.lanes.at(std::size_t(lane)).laneFlags[0] & LANE_STATE)
            continue;
        if (printer) {
            // The heading is printed before the first lane and a dash before each later one. Lanes
            // 4 and 7 give the heading, 4, a dash and 7, or 3 and 6 with numbering from 0.
            printer->printText(LINE_MODE, 0, printed ? QStringLiteral("-") : tr("Lanes not in use:") + QStringLiteral("\r\n"));
            printer->printText(LINE_MODE, 0, QString::number(isLaneNumberFrom0 ? lane - 1 : lane));
        }
        printed = true;
    }
    if (printed && printer)
        printer->printEmptyLines(1);

    // totalLanes is the highest lane in use, not their count: lanes 1 to 6 and 8 give 8. If no
    // lane is in use, the old value stays.
    for (int lane = SWEnum::QMAX_CORSIE; lane >= 1; --lane) {
        if (session.lanes.at(std::size_t(lane)).laneFlags[0] & LANE_STATE) {
            totalLanes = uint(lane);
            emit totalLanesChanged();
            break;
        }
    }

    for (int n = initialize ? 0 : 1; n < SwimmingThread::TRIALS; ++n) {
        worker->updateTrial(n, [&](SwimmingTrial &t) {
            for (std::size_t lane = 1; lane <= std::size_t(SWEnum::QMAX_CORSIE); ++lane) {
                std::array<int, 2> &words = t.lanes.at(lane).laneFlags;
                const std::array<int, 2> &own = session.lanes.at(lane).laneFlags;
                // Initializing replaces both words whole, so a trial's other lane flags are lost.
                // Otherwise just the present bit follows the session and the rest is kept, for
                // races that already hold data.
                if (initialize) {
                    words = own;
                } else {
                    for (int &word : words)
                        word = (own[0] & LANE_STATE) ? (word | LANE_STATE) : (word & ~LANE_STATE);
                }
                // The change mark is put on the race trials but not on trial 0, which is the
                // session itself.
                if (n != 0) {
                    for (int &word : words)
                        word |= SWEnum::FLAG_LANE_VARIATA;
                }
            }
        });
    }
}

// It edits the current run's trial through the race page. The thread test is made once, so that
// the pause here and the resume at the end go together.
void PrgSwimming::createRaceConfigMenu(bool initialize, bool firstTime)
{
    if (!worker || !m_race)
        return;
    const bool onGuiThread = QThread::currentThread() == thread();
    if (onGuiThread)
        worker->pauseAndWait();
    const int run = int(m_race->currentRun());
    if (initialize) {
        worker->updateTrial(run, [](SwimmingTrial &t) {
            for (uint lane = 1; lane <= uint(SWEnum::QMAX_CORSIE); ++lane) {
                // A lane not in use gets a number above the athlete maximum, lane 2 for example
                // the maximum plus 3. The next test then catches it as well, so it also loses its
                // FLAG_LANE_ABITATA, just like a lane with bib 0.
                SwimmingLane &entry = t.lanes.at(lane);
                if (!(entry.laneFlags[0] & SWEnum::FLAG_LANE_PRESENTE))
                    entry.bibNumber = uint(SWEnum::QMAX_ATHLETE_NUMBER) + 1 + lane;
                if (entry.bibNumber == 0 || entry.bibNumber > uint(SWEnum::QMAX_ATHLETE_NUMBER)) {
                    entry.bibNumber = uint(SWEnum::QMAX_ATHLETE_NUMBER) + 1 + lane;
                    for (int &word : entry.laneFlags)
                        word &= ~SWEnum::FLAG_LANE_ABITATA;
                }
            }
        });
    }
    if (runMenu(RACE_PAGE)) {
        // The worker stays paused for a closing application.
        if (isClosing() || !worker)
            return;
        // The first time, the race is marked as set before the refresh signal, so direct slots
        // read the new state. Then the totals, the board and the shown time are reset and the heat
        // header is printed; later visits just refresh the page.
        if (firstTime) {
            worker->updateTrial(run, [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_SET; });
            emit uiStatusRefresh();
            m_race->resetRunForTotal(run);
            worker->sendBlankResult();
            if (RunningDisplayboard *board = m_race->displayboard) {
                const int none = Vek3Enum::QNO_LOGICAL_CHANNEL;
                board->putCommand(1, BOARD_SELECT, boost::optional<int>(0), 0, none, KIND_NONE);
                board->putCommand(0, BOARD_SELECT, boost::optional<int>(0), 0, none, KIND_NONE);
                board->putCommand(0, BOARD_ARMED, boost::optional<int>(0), run, none, KIND_NONE);
                board->putCommand(1, BOARD_ARMED, boost::optional<int>(0), run, none, KIND_NONE);
            }
            worker->printHeatHeader(1, run);
            worker->showTime(qint64(0));
        } else {
            emit uiStatusRefresh();
        }
    }
    // This also runs when the menu returned false, so a worker paused here is resumed then too.
    if (onGuiThread)
        worker->resumeAndRefresh();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
