#include "programs/singlestart/startthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "links/veknet.h"
#include "models/groupslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/setdata.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int START_QUEUE = 0;
constexpr int LAP_QUEUE = 1;
constexpr int STOP_QUEUE = 2;
constexpr int NEW_NUMBER = 0;
constexpr int START_EDIT_TIMER = 27;
constexpr int REFRESH = 5;
constexpr int NUMBER_ENTRY = 1;
constexpr uint QFMT_CRONO = 0x4000;
constexpr int FORERUNNER_CATEGORY = -1;

} // namespace

StartThread::StartThread(PrgSingleStart *program, QObject *form, QObject *parent)
    : SingleStartWorker("StartThread", START_QUEUE, SIEnum::START_EDIT_DISABLED, SIEnum::STATUS_START_SELECTED,
                        program, form, parent)
{
    QObject *numberField = findField("txtStartNumber");
    if (numberField && numberField->metaObject()->indexOfSignal("checkFocus()") >= 0)
        keep(connect(numberField, SIGNAL(checkFocus()), this, SLOT(onStartNumberCheckFocus()), Qt::QueuedConnection));
    if (program) {
        keep(connect(this, &StartThread::startNumberChanged, program, &PrgSingleStart::startNumberChanged));
        keep(connect(this, &StartThread::startTimeChanged, program, &PrgSingleStart::startTimeChanged));
        keep(connect(this, &StartThread::startRunChanged, program, &PrgSingleStart::startRunChanged));
        keep(connect(this, &StartThread::categoryChanged, program, &PrgSingleStart::categoryChanged));
        keep(connect(this, &StartThread::forceFocusTxtStartNumber, program, &PrgSingleStart::forceFocusTxtStartNumber));
        keep(connect(this, &StartThread::forceFocusTxtStartRun, program, &PrgSingleStart::forceFocusTxtStartRun));
        keep(connect(this, &StartThread::forceFocusTxtStartTime, program, &PrgSingleStart::forceFocusTxtStartTime));
        keep(connect(this, &StartThread::forceFocusTxtStartCategory, program,
                     &PrgSingleStart::forceFocusTxtStartCategory));
    }
    connectCommon();
    RunningRace *open = race();
    if (open)
        keep(connect(open, &RunningRace::isForerunnerEnabledChanged, this, &StartThread::onForerunnerEnabledChanged));
    if (open && open->isNewRace() == Vek3Enum::RECALLED_RACE)
        loadCurrentValues();
    if (open && category == FORERUNNER_CATEGORY)
        open->setIsForerunnerEnabled(true);
}

void StartThread::reinit()
{
    emit startRunChanged(QString::number(typedRun));
    emitStartNumber(typedNumber);
    setShownStartEvent(Entities::EntityPtr<Entities::Event>());
    showCategory();
    Utils::postMessage(START_QUEUE, REFRESH);
}

void StartThread::saveCurrentValues()
{
    saveSetting("StartNumber", typedNumber);
    saveSetting("CurrentStartRun", typedRun);
    saveSetting("Category", category);
}

void StartThread::loadCurrentValues()
{
    typedNumber = loadSetting("StartNumber", 0);
    typedRun = loadSetting("CurrentStartRun", 1);
    category = loadSetting("Category", 0);
}

void StartThread::refocus()
{
    switch (uiStatus()) {
    case SIEnum::STATUS_START_NUMBER_EDIT:
    case SIEnum::STATUS_START_NUMBER_NO_TIME_EDIT:
        emit forceFocusTxtStartNumber();
        break;
    case SIEnum::STATUS_START_TIME_EDIT:
    case SIEnum::STATUS_START_TIME_EDIT_NO_EVENT:
        emit forceFocusTxtStartTime();
        break;
    case SIEnum::STATUS_START_RUN_EDIT:
    case SIEnum::STATUS_START_RUN_NO_TIME_EDIT:
        emit forceFocusTxtStartRun();
        break;
    case SIEnum::STATUS_START_CATEGORY_EDIT:
        emit forceFocusTxtStartCategory();
        break;
    default:
        break;
    }
}

void StartThread::addToCurrentGroup(int bib, int run)
{
    lastGroupBib = bib;
    lastGroupRun = run;
    RunningRace *open = race();
    const int group = category;
    if (!open || open->isForerunnerEnabled() || group <= 0 || bib == 0 || !open->groupsModel)
        return;
    open->groupsModel->addToGroup(uint(run), uint(group - 1), uint(bib));
    VekNet *net = open->net;
    if (net && net->isActive())
        open->groupsModel->sendNetData(true);
}

void StartThread::showCategory()
{
    const RunningRace *open = race();
    const int value = category;
    if (value == FORERUNNER_CATEGORY || (open && open->isForerunnerEnabled()))
        emit categoryChanged(tr("Forerunner"));
    else
        emit categoryChanged(value > 0 ? QString::number(value) : QString());
}

void StartThread::onStartNumberCheckFocus()
{
    if (program() && program()->isFastEditActive())
        return;
    switch (editStatus()) {
    case SIEnum::START_EDIT_ACTIVE:
        refocus();
        break;
    case SIEnum::START_EDIT_ENABLED:
        setEditStatus(SIEnum::START_EDIT_ACTIVE);
        Utils::postMessage(START_QUEUE, NUMBER_ENTRY);
        break;
    default:
        emit editStatusChanged(SIEnum::START_EDIT_ACTIVE);
        Utils::postMessage(START_QUEUE, NUMBER_ENTRY);
        break;
    }
}

void StartThread::onForerunnerEnabledChanged(bool enabled)
{
    showCategory();
    auto record = SetDataPtr::create();
    if (enabled) {
        saveSetting("BibNumberBeforeForerunner", typedNumber);
        record->bibNumber = 1;
    } else {
        record->bibNumber = loadSetting("BibNumberBeforeForerunner", 0);
    }
    const QVariant value = QVariant::fromValue(record);
    Utils::postMessage(START_QUEUE, NEW_NUMBER, value);
    Utils::postMessage(STOP_QUEUE, NEW_NUMBER, value);
    Utils::postMessage(LAP_QUEUE, REFRESH);
}

void StartThread::beforeQuitWake()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        application->softwareTimer(START_EDIT_TIMER).stop();
}

bool StartThread::runsWhilePaused(int step) const
{
    // Finding and showing the next number finish even while another line edits.
    return step == 4 || step == 5;
}

void StartThread::emitStartNumber(int number)
{
    emit startNumberChanged(QString::number(number));
    if (number != 0)
        isTypedNumberUsed = false;
}

void StartThread::setShownStartEvent(const Entities::EntityPtr<Entities::Event> &event)
{
    m_shownStartEvent = event;
    const RunningRace *open = race();
    if (!event || !event->getTicks() || !open)
        emit startTimeChanged(QString());
    else
        emit startTimeChanged(DateTime::displayTime(*event->getTicks(), open->timePrecision() | QFMT_CRONO));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
