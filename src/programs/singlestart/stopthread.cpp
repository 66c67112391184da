#include "programs/singlestart/stopthread.h"

#include "app/utils.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int STOP_QUEUE = 2;
constexpr int REFRESH = 5;

} // namespace

StopThread::StopThread(PrgSingleStart *program, QObject *form, QObject *parent)
    : SingleStartWorker("StopThread", STOP_QUEUE, SIEnum::STOP_EDIT_DISABLED, SIEnum::STATUS_STOP_SELECTED, program,
                        form, parent)
{
    if (program) {
        keep(connect(this, &StopThread::stopRunChanged, program, &PrgSingleStart::stopRunChanged));
        keep(connect(this, &StopThread::stopNumberChanged, program, &PrgSingleStart::stopNumberChanged));
        keep(connect(this, &StopThread::stopTimeChanged, program, &PrgSingleStart::stopTimeChanged,
                     Qt::QueuedConnection));
        keep(connect(this, &StopThread::stopRankChanged, program, &PrgSingleStart::stopRankChanged));
        keep(connect(this, &StopThread::stopGroupLabelVisibleChanged, program,
                     &PrgSingleStart::stopGroupLabelVisibleChanged));
        keep(connect(this, &StopThread::noTotalVisibleChanged, program, &PrgSingleStart::noTotalVisibleChanged));
        keep(connect(this, &StopThread::runningListChanged, program, &PrgSingleStart::runningListChanged));
        keep(connect(this, &StopThread::forceFocusTxtStopNumber, program, &PrgSingleStart::forceFocusTxtStopNumber));
        keep(connect(this, &StopThread::forceFocusTxtStopRun, program, &PrgSingleStart::forceFocusTxtStopRun));
        keep(connect(this, &StopThread::forceFocusTxtStopTime, program, &PrgSingleStart::forceFocusTxtStopTime));
    }
    connectCommon();
    const RunningRace *open = race();
    if (open && open->isNewRace() == Vek3Enum::RECALLED_RACE)
        restoreValues();
}

StopThread::ResultPtr StopThread::calcResult(EventsListModelEx &events,
                                             const Entities::EntityPtr<Entities::Event> &stored) const
{
    if (!stored)
        return ResultPtr();
    auto result = ResultPtr::create();
    result->event = stored;
    result->time = events.calcEventTime(stored, 0);
    return result;
}

void StopThread::reinit()
{
    const RunningRace *open = race();
    if (open && open->currentRun() != 0)
        typedRun = int(open->currentRun());
    emit stopRunChanged(QString::number(typedRun));
    const int group = stopGroupNumber;
    const bool showsGroup = open && open->isGroupMode() && group != 0 && typedNumber == 0;
    emit stopNumberChanged(QString::number(showsGroup ? group : int(typedNumber)));
    emit stopGroupLabelVisibleChanged(showsGroup);
    Utils::postMessage(STOP_QUEUE, REFRESH);
}

void StopThread::saveCurrentValues()
{
    saveSetting("StopNumber", typedNumber);
    saveSetting("StopGroupNumber", stopGroupNumber);
    saveSetting("CurrentStopRun", typedRun);
}

void StopThread::restoreValues()
{
    typedNumber = loadSetting("StopNumber", 0);
    stopGroupNumber = loadSetting("StopGroupNumber", 0);
    typedRun = loadSetting("CurrentStopRun", 1);
    emit stopGroupLabelVisibleChanged(stopGroupNumber != 0);
}

void StopThread::refocus()
{
    switch (uiStatus()) {
    case SIEnum::STATUS_STOP_NUMBER_EDIT:
    case SIEnum::STATUS_STOP_NUMBER_NO_TIME_EDIT:
        emit forceFocusTxtStopNumber();
        break;
    case SIEnum::STATUS_STOP_TIME_EDIT:
    case SIEnum::STATUS_STOP_TIME_EDIT_NO_EVENT:
        emit forceFocusTxtStopTime();
        break;
    case SIEnum::STATUS_STOP_RUN_EDIT:
    case SIEnum::STATUS_STOP_RUN_NO_TIME_EDIT:
        emit forceFocusTxtStopRun();
        break;
    default:
        break;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
