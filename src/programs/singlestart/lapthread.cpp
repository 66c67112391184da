#include "programs/singlestart/lapthread.h"

#include "app/utils.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int LAP_QUEUE = 1;
constexpr int REFRESH = 5;

} // namespace

LapThread::LapThread(PrgSingleStart *program, QObject *form, QObject *parent)
    : SingleStartWorker("LapThread", LAP_QUEUE, SIEnum::LAP_EDIT_DISABLED, SIEnum::STATUS_LAP_SELECTED, program, form,
                        parent)
{
    if (program) {
        keep(connect(this, &LapThread::lapChanged, program, &PrgSingleStart::lapChanged));
        keep(connect(this, &LapThread::lapNumberChanged, program, &PrgSingleStart::lapNumberChanged));
        keep(connect(this, &LapThread::lapRankChanged, program, &PrgSingleStart::lapRankChanged));
        keep(connect(this, &LapThread::lapRunChanged, program, &PrgSingleStart::lapRunChanged));
        keep(connect(this, &LapThread::lapTimeChanged, program, &PrgSingleStart::lapTimeChanged));
        keep(connect(this, &LapThread::forceFocusTxtLapNumber, program, &PrgSingleStart::forceFocusTxtLapNumber));
        keep(connect(this, &LapThread::forceFocusTxtLap, program, &PrgSingleStart::forceFocusTxtLap));
        keep(connect(this, &LapThread::forceFocusTxtLapTime, program, &PrgSingleStart::forceFocusTxtLapTime));
    }
    connectCommon();
    const RunningRace *open = race();
    if (open && open->isNewRace() == Vek3Enum::RECALLED_RACE)
        restoreValues();
}

void LapThread::reinit()
{
    const RunningRace *open = race();
    if (open)
        run = int(open->currentRun());
    emit lapTimeChanged(QString());
    emit lapNumberChanged(QString::number(typedNumber));
    lapNumber = 1;
    emit lapChanged(QStringLiteral("1"));
    emit lapRankChanged(QString());
    emit lapRunChanged(QString::number(run));
    Utils::postMessage(LAP_QUEUE, REFRESH);
}

void LapThread::saveValues()
{
    saveSetting("LapBibNumber", typedNumber);
    saveSetting("LapNumber", lapNumber);
}

void LapThread::restoreValues()
{
    typedNumber = loadSetting("LapBibNumber", 0);
    lapNumber = loadSetting("LapNumber", 1);
}

void LapThread::refocus()
{
    switch (uiStatus()) {
    case SIEnum::STATUS_LAP_NUMBER_EDIT:
    case SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT:
        emit forceFocusTxtLapNumber();
        break;
    case SIEnum::STATUS_LAP_EDIT:
        emit forceFocusTxtLap();
        break;
    case SIEnum::STATUS_LAP_TIME_EDIT:
    case SIEnum::STATUS_LAP_TIME_EDIT_NO_EVENT:
        emit forceFocusTxtLapTime();
        break;
    default:
        break;
    }
}

bool LapThread::isLapModeManual() const
{
    return program() && program()->lapMode == SIEnum::LAP_MODE_MANUAL;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
