/*
 * Runs the start line as a loop of numbered steps: step 4 searches for the next number to start,
 * step 5 shows it and falls back to step 0, and steps 1 to 3 are the operator's entries. Queue
 * messages and entries choose the step, and other threads or the form reach the loop by posting to
 * START_QUEUE. The expected number and run in startNumber and startRun are shared by all steps,
 * and a current run of 0 in the race means that the run is worked out for the athlete. Changes
 * that concern the stop and lap lines are posted to their queues. Queries that need the event list
 * or the race check for null first, so the line can exist without an open race.
 */
#include "programs/singlestart/startthread.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "app/inputbox.h"
#include "intake/keycontrol.h"
#include "intake/keyemitter.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "links/veknet.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/setdata.h"
#include "programs/singlestart/startthreadconstants.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace StartLine;

namespace {

constexpr uint QFMT_CRONO = 0x4000;
// category holds three things in one value: a group number above 0, 0 for none and -1 for the
// forerunner.
constexpr int FORERUNNER_CATEGORY = -1;
constexpr int SET_BIB_COMMAND = 64;
constexpr int BIB_WITHOUT_TIME_COMMAND = 37;
constexpr int CLEAR_DISPLAY_MODE = 8;

// Statuses that editFieldFocused works with when the time or run field of this line gets the
// focus.
const SingleStartWorker::LineStatuses START_LINE{SIEnum::START_EDIT_SUSPENDED, SIEnum::START_EDIT_ACTIVE,
                                                      SIEnum::STATUS_START_NUMBER_EDIT,
                                                      SIEnum::STATUS_START_NUMBER_NO_TIME_EDIT};

} // namespace

StartThread::StartThread(PrgSingleStart *program, QObject *form, QObject *parent)
    : SingleStartWorker("StartThread", START_QUEUE, START_BUFFER, SIEnum::START_EDIT_DISABLED,
                        SIEnum::STATUS_START_SELECTED, program, form, parent)
{
    // The slots are given by name, so a renamed slot has to be changed here as well.
    connectFields({
        {"txtStartNumber", SLOT(onStartNumberCheckFocus())},
        {"txtStartTime", SLOT(onStartTimeCheckFocus())},
        {"txtStartRun", SLOT(onStartRunCheckFocus())},
    });
    // Without a program the line still works, but its signals reach no form. keep takes over each
    // connection.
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
    // Saved values belong to a recalled race; a new one begins with the defaults. They have to be
    // loaded before the category is tested below.
    if (open && open->isNewRace() == Vek3Enum::RECALLED_RACE)
        loadCurrentValues();
    if (open && category == FORERUNNER_CATEGORY)
        open->setIsForerunnerEnabled(true);
}

void StartThread::reinit()
{
    // Shows the present values again and then posts a refresh, which lets the loop search for the
    // next number in its own turn.
    emit startRunChanged(QString::number(startRun));
    emitStartNumber(startNumber);
    setShownStartEvent(EventPtr());
    showCategory();
    Utils::postMessage(START_QUEUE, REFRESH);
}

void StartThread::saveCurrentValues()
{
    // The keys must match those in loadCurrentValues; onCategoryKey also writes "Category" as soon
    // as it changes.
    saveSetting("StartNumber", startNumber);
    saveSetting("CurrentStartRun", startRun);
    saveSetting("Category", category);
}

void StartThread::loadCurrentValues()
{
    // Without saved values the line begins with no number, run 1 and no category.
    startNumber = loadSetting("StartNumber", 0);
    startRun = loadSetting("CurrentStartRun", 1);
    category = loadSetting("Category", 0);
}

void StartThread::refocus()
{
    // The UI status tells which field is being edited, and the focus goes back to that one. In the
    // other statuses no field is forced.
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
    RunningRace *open = race();
    const int group = category;
    // Forerunners, starts without number and starts without a chosen category belong to no group.
    if (!open || open->isForerunnerEnabled() || group <= 0 || bib == 0 || !open->groupsModel)
        return;
    // Categories count from 1 and groups from 0, so category 3 goes into group 2.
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

void StartThread::onCategoryKey()
{
    RunningRace *open = race();
    const QSharedPointer<Application> application = applicationPointer;
    if (!open || !application)
        return;
    const int before = category;
    // Either sign is enough, the own category or the switch of the race, as the two can be set
    // from different places.
    const bool forerunner = before == FORERUNNER_CATEGORY || open->isForerunnerEnabled();
    QString text = forerunner ? tr("Forerunner") : (before > 0 ? QString::number(before) : QString());
    QVariantMap choices;
    if (GroupsListModelEx *groups = open->groupsModel) {
        const int count = groups->count(uint(int(startRun)));
        // The keys are the numbers the operator types, so the group at index 0 is offered as 1.
        for (int index = 0; index < count; ++index)
            choices.insert(QString::number(index + 1), groups->getGroupName(uint(int(startRun)), uint(index)));
    }
    // text goes in as the preset and is read again after the box has closed.
    const Qt::Key key = application->inputBox().show(
        tr("Insert category"), text, forerunner ? tr("Forerunner OFF") : tr("Forerunner ON"), tr("Set no category"),
        tr("Confirm"), QString(), QString(), Qt::ImhDigitsOnly, 100, &choices);
    // Starts as the old value, so an unlisted key or an unusable text leaves the category as it
    // was.
    int chosen = before;
    switch (key) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F5: {
        bool ok = false;
        // "4" gives category 4, while "0" or the word for the forerunner fails the test and
        // changes nothing.
        const int value = text.toInt(&ok, 10);
        if (ok && value > 0)
            chosen = value;
        break;
    }
    case Qt::Key_F2:
        chosen = 0;
        break;
    case Qt::Key_F1:
        // F1 is a switch: it turns the forerunner on, and from there goes back to no category and
        // not to the earlier one.
        chosen = forerunner ? 0 : FORERUNNER_CATEGORY;
        break;
    default:
        break;
    }
    if (chosen == before)
        return;
    // Set before the race's switch, because the change of that switch calls
    // onForerunnerEnabledChanged, which shows the category again.
    category = chosen;
    saveSetting("Category", chosen);
    open->setIsForerunnerEnabled(chosen == FORERUNNER_CATEGORY);
    showCategory();
}

void StartThread::setShownStartEvent(const EventPtr &event, bool showDnsTime)
{
    {
        // The block ends the lock before the refresh below, which takes the same mutex. A
        // std::mutex must not be locked twice by one thread.
        const std::lock_guard<std::mutex> lock(m_shownStartMutex);
        m_shownStartEvent = event;
    }
    refreshShownStartTime(showDnsTime);
}

void StartThread::refreshShownStartTime(bool showDnsTime)
{
    EventPtr event;
    {
        // The pointer is copied under the lock and the signals are sent without it, so a slot may
        // set the shown event again.
        const std::lock_guard<std::mutex> lock(m_shownStartMutex);
        event = m_shownStartEvent;
    }
    const RunningRace *open = race();
    // No event, or one without a time, empties the field. A declaration reads as DNS unless the
    // caller asks for its time, as the time edit does.
    if (!event || !open)
        emit startTimeChanged(QString());
    else if ((event->getFlag() & NP_FLAG) && !showDnsTime)
        emit startTimeChanged(tr("DNS", "DID NOT STARTED"));
    else if (!event->getTicks())
        emit startTimeChanged(QString());
    else
        emit startTimeChanged(DateTime::displayTime(*event->getTicks(), open->timePrecision() | QFMT_CRONO));
}

void StartThread::refreshBoardForBib(int bib, int run, bool clearOnly)
{
    const RunningRace *open = race();
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    // Both the requested and the shown number count, since a request may not have reached the
    // display yet. If neither is this number, the board is left to whoever is on it.
    const boost::optional<int> current = board->requested.get().bib;
    const boost::optional<int> shown = board->shown.get().bib;
    if (!((current && *current == bib) || (shown && *shown == bib)))
        return;
    // The number is set first in either case; the second command, without a time, follows unless
    // just the clearing is wanted, as after a declaration.
    board->putCommand(0, SET_BIB_COMMAND, bib, run, Vek3Enum::QNO_LOGICAL_CHANNEL, CLEAR_DISPLAY_MODE);
    if (!clearOnly)
        board->putCommand(0, BIB_WITHOUT_TIME_COMMAND, bib, run, Vek3Enum::QNO_LOGICAL_CHANNEL, displayMode());
}

void StartThread::emitStartNumber(int number)
{
    emit startNumberChanged(QString::number(number));
    // A shown number withdraws intakeMark; an empty field leaves it as it is.
    if (number != 0)
        intakeMark = false;
}

void StartThread::emitStartRun()
{
    emit startRunChanged(QString::number(startRun));
}

bool StartThread::checkRiduzorevFirst(int bib, int run, bool withStep)
{
    const RunningRace *open = race();
    // The rule applies from run 2 on. In other programs, in run 1 or without a starting list there
    // is nothing to check.
    if (!program() || !program()->isRiduzorev() || uint(run) < 2 || !open || !open->startingListModel)
        return true;
    // An empty answer means that nobody depends on this number, so it may be declared.
    if (open->startingListModel->getAllBibNumberFromReferenceRiduzorev(bib, run).isEmpty())
        return true;
    refusal(tr("The first of a group should start in any case"));
    // declareTypedDNS needs a way out of its entry and gets it here; declareDNS passes false and
    // leaves run and step alone.
    if (withStep) {
        if (open->currentRun() != 0)
            startRun = int(open->currentRun());
        setStep(5);
    }
    return false;
}

// --- slots

void StartThread::onStartNumberCheckFocus()
{
    numberFieldFocused(SIEnum::START_EDIT_ENABLED, SIEnum::START_EDIT_ACTIVE, NUMBER_ENTRY);
}

void StartThread::activateEdit()
{
    if (program())
        program()->activateStartEdit();
}

void StartThread::onStartTimeCheckFocus()
{
    editFieldFocused(START_LINE, Qt::Key_F4);
}

void StartThread::onStartRunCheckFocus()
{
    editFieldFocused(START_LINE, Qt::Key_F5);
}

void StartThread::onArrUp()
{
    moveExpectedNumber(true);
}

void StartThread::onArrDown()
{
    moveExpectedNumber(false);
}

void StartThread::moveExpectedNumber(bool backward)
{
    EventsListModelEx *model = events();
    if (!model)
        return;
    boost::optional<int> planned;
    // At the end of the list the result is 0 and the expected number stays.
    const uint next = model->nextStart(backward, int(startNumber), backward, true, &planned);
    if (next == 0)
        return;
    // The expected number is changed directly, without a step of the loop, so field, planned time
    // and the other devices have to be updated here too.
    startNumber = int(next);
    emit startNumberChanged(QString::number(next));
    plannedStartTime = planned ? boost::optional<qint64>(*planned) : boost::none;
    sendSetBibNumber(int(next));
    intakeMark = false;
}

void StartThread::skipEvent()
{
    // An entry that has just ended takes no skip: the step decides then.
    if (keyControl().isBusy() && keyControl().setQuit(Qt::Key_F13))
        return;
    if (step() == 15)
        setStep(16);
}

void StartThread::onNextItemSelected(int bibNumber, int run, int logicalChannel)
{
    // The selection is sent for other channels as well; this line reacts to starts.
    if (logicalChannel != Vek3Enum::QSTART)
        return;
    const bool waiting = keyControl().isBusy();
    // A number that has already started in that run is not taken over, but a waiting entry still
    // gets its focus back below.
    if (!findStart(bibNumber, run, START_MASK)) {
        startRun = run;
        startNumber = bibNumber;
        emit startNumberChanged(QString::number(bibNumber));
        emitStartRun();
        // The selection counts as activity, so the time limit of the waiting entry begins anew.
        if (waiting)
            keyControl().resetTimeout();
        Utils::postMessage(START_QUEUE, SELECTION_CHANGED);
    }
    if (waiting)
        emit keyControl().setActiveFocus();
}

void StartThread::onForerunnerEnabledChanged(bool enabled)
{
    showCategory();
    auto record = SetDataPtr::create();
    if (enabled) {
        // The expected number is put aside while the forerunner runs as number 1. With 25
        // expected, switching on saves 25 and sends 1, and switching off sends 25 again.
        saveSetting("BibNumberBeforeForerunner", startNumber);
        record->bibNumber = 1;
    } else {
        record->bibNumber = loadSetting("BibNumberBeforeForerunner", 0);
    }
    const QVariant value = QVariant::fromValue(record);
    // Start and stop line get the same record, so both change to the same number.
    Utils::postMessage(START_QUEUE, NEW_NUMBER, value);
    Utils::postMessage(STOP_QUEUE, NEW_NUMBER, value);
    Utils::postMessage(LAP_QUEUE, REFRESH);
}

// --- the loop

void StartThread::startUp()
{
    RunningRace *open = race();
    EventsListModelEx *model = events();
    const uint currentRun = open ? open->currentRun() : 0;
    // In free runs the current run is 0, and the line begins with run 1 until a number brings its
    // own.
    startRun = currentRun != 0 ? int(currentRun) : 1;
    setStep(0);
    setPreviousStep(0);
    isImpulseReused = false;
    // REINIT compares with this value to tell a real change of run from a repeated message.
    m_lastRunSeen = startRun;
    boost::optional<int> planned;
    // A new race, or a recalled one without a saved number, takes the first number the search
    // gives. Otherwise the saved number is kept and checked below.
    if (model && open && (open->isNewRace() == Vek3Enum::NEW_RACE || startNumber == 0)) {
        startNumber = int(model->nextStart(true, int(startNumber), false, true, &planned));
        plannedStartTime = planned ? boost::optional<qint64>(*planned) : boost::none;
    } else if (model && open) {
        if (currentRun != 0 && currentRun != 1) {
            startRun = int(currentRun);
            if (open->nextStartingListModel)
                open->nextStartingListModel->setRun(QVariant(currentRun));
        }
        // The saved number may have started before the program was closed; then the search goes on
        // from it.
        if (findStart(startNumber, startRun, PLAIN_MASK)) {
            startNumber = int(model->nextStart(true, int(startNumber), false, true, &planned));
            plannedStartTime = planned ? boost::optional<qint64>(*planned) : boost::none;
        }
        // For a recalled number the planned time comes from its row in the list, and replaces one
        // found by the search. A failure here is reported and the start-up goes on without that
        // time.
        try {
            if (StartingListsListModelEx *list = open->nextStartingListModel) {
                const auto row = list->getElement(startNumber, startRun);
                if (row && row->getStartTime())
                    plannedStartTime = DateTime::qDateTimeToTicks(*row->getStartTime());
            }
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::StartThread::process", __FILE__, __LINE__);
        }
    }
    emitStartRun();
    emitStartNumber(startNumber);
    setShownStartEvent(EventPtr());
    showCategory();
    // If the number already has a start after all, the loop begins with a search instead of
    // waiting for it.
    if (startNumber != 0 && findStart(startNumber, startRun, START_MASK))
        setStep(4);
}

void StartThread::beforePass()
{
    // An impulse still held here is confirmed before the pass. reuseImpulse drops it in time, so
    // that it is not confirmed again.
    if (m_impulse && events())
        events()->confirmEvent(m_impulse);
}

void StartThread::runStep(int step)
{
    switch (step) {
    case 1:
        enterNumber();
        break;
    case 2:
        editStoredNumber();
        break;
    case 3:
        enterMissingNumber();
        break;
    case 4:
        findNextStart();
        break;
    case 5:
        showExpectedNumber();
        break;
    case 9:
        reuseImpulse();
        break;
    default:
        // A step the loop never sets: wait for the next message.
        Utils::processEvents(MESSAGE_SLICE_MS);
        break;
    }
}

void StartThread::handleMessage(const QueueMessage &message)
{
    RunningRace *open = race();
    switch (message.code) {
    case NEW_NUMBER:
        takeNewNumber(message);
        break;
    case NUMBER_ENTRY:
        // The entry begins with the expected number, and the time of an earlier start is cleared
        // from the field.
        m_previousNumber = startNumber;
        setShownStartEvent(EventPtr());
        setStep(1);
        break;
    case REINIT: {
        const uint currentRun = open ? open->currentRun() : 0;
        // Acts just on a changed run. With run 1 seen and run 2 current, the number is dropped and
        // the search begins in run 2; a second message for run 2 does nothing, and neither do free
        // runs.
        if (currentRun != 0 && int(currentRun) != m_lastRunSeen) {
            startRun = int(currentRun);
            m_previousNumber = 0;
            startNumber = 0;
            if (open->nextStartingListModel)
                open->nextStartingListModel->setRun(QVariant(currentRun));
            m_lastRunSeen = int(currentRun);
            setStep(4);
        }
        break;
    }
    case REFRESH:
        setStep(4);
        break;
    case SELECTION_CHANGED: {
        EventsListModelEx *model = events();
        // Asked again here, because the number may have started between the selection and this
        // message. If so the next one is searched, otherwise it is shown.
        const bool found = model && model->findEvent(QVariant(), startNumber, startRun, Vek3Enum::QSTART, EventPtr());
        setStep(found ? 4 : 5);
        m_previousNumber = startNumber;
        break;
    }
    case IMPULSE:
        acceptStartImpulse();
        break;
    default:
        break;
    }
}

void StartThread::takeNewNumber(const QueueMessage &message)
{
    const SetDataPtr record = message.value1.value<SetDataPtr>();
    // A record without a number carries nothing for this line and is dropped.
    if (!record || !record->bibNumber)
        return;
    const int bib = *record->bibNumber;
    // Zero is a valid message: it empties the expected number.
    if (bib == 0) {
        startNumber = 0;
        setStep(5);
        return;
    }
    const int run = record->run ? *record->run : int(startRun);
    // A number that has started cannot be expected again, so the message is dropped before number
    // or run is changed.
    if (findStart(bib, run, PLAIN_MASK))
        return;
    startNumber = bib;
    if (record->run)
        startRun = *record->run;
    setStep(5);
}

void StartThread::findNextStart()
{
    const RunningRace *open = race();
    EventsListModelEx *model = events();
    const uint currentRun = open ? open->currentRun() : 0;
    if (currentRun != 0)
        startRun = int(currentRun);
    // A start that stood changes one row of the next-starting list; any other
    // way here may have changed more, and the list is loaded again.
    const EventPtr taken = std::exchange(m_startTaken, EventPtr());
    // Just one removed row makes the reload unnecessary. Starts without number and annulled ones
    // do not qualify.
    bool reload = true;
    if (taken && taken->getBibNumber() != 0 && !(taken->getFlag() & ANN_FLAG) && open
        && open->nextStartingListModel) {
        open->nextStartingListModel->removeElement(int(taken->getBibNumber()), int(taken->getRun()));
        reload = false;
    }
    // The start that just stood is the shown bib's, stored and counted as a
    // start: the search goes on from it without asking the file again.
    const bool shownStarted = taken && !reload && currentRun != 0 && model && !model->forerunnerMode()
                              && taken->getBibNumber() == qint64(startNumber) && taken->getRun() == qint64(currentRun)
                              && !(taken->getFlag() & (NOT_VALID_OR_SPEED | FORERUNNER_FLAG));
    boost::optional<int> planned;
    // With 12 shown and its start just stored in current run 1, reload and the fourth argument are
    // both false, and the search simply goes on after 12.
    const int next = model ? int(model->nextStart(reload, int(startNumber), false, !shownStarted, &planned)) : 0;
    plannedStartTime = planned ? boost::optional<qint64>(*planned) : boost::none;
    const PrgSingleStart *prg = program();
    // The planned time is kept in every case, but a number is proposed just with the automatic
    // search on, outside the semi-automatic skip and if there is a next one.
    if (!prg || !prg->getIsStartAutoSearch() || prg->getAutoSkip() == SIEnum::SKIP_SEMIAUTO || next == 0) {
        startNumber = 0;
    } else {
        // Sent on a change, so a search that gives the same number again does not repeat it.
        if (next != startNumber) {
            startNumber = next;
            sendSetBibNumber(next);
        }
        // In free runs the run belongs to the number, so it can be found just after the search.
        if (currentRun == 0)
            startRun = nextRunOf(next);
    }
    setStep(5);
}

void StartThread::showExpectedNumber()
{
    emitStartNumber(startNumber);
    emitStartRun();
    setShownStartEvent(EventPtr());
    const PrgSingleStart *prg = program();
    const bool inEdit = prg && prg->getIsInEdit();
    const bool skipAll = prg && prg->getAutoSkip() == SIEnum::SKIP_ALL;
    // With impulses waiting and neither an edit nor SKIP_ALL in the way, the status is left alone,
    // as the next impulse is about to be handled.
    if (!RawEventsListModel::hasEvents(START_BUFFER) || inEdit || skipAll) {
        setUiStatus(SIEnum::STATUS_START_SELECTED);
        const SIEnum::EditStatus status = editStatus();
        if (status == SIEnum::START_EDIT_ACTIVE || status == SIEnum::START_EDIT_ENABLED) {
            emit uiStatusChanged(SIEnum::STATUS_START_SELECTED);
            emit editStatusChanged(SIEnum::START_EDIT_ENABLED);
        } else {
            // A suspended edit is not resumed here; the line goes to disabled.
            if (status == SIEnum::START_EDIT_SUSPENDED)
                emit editStatusChanged(SIEnum::START_EDIT_DISABLED);
            emit uiStatusRefresh();
        }
    }
    postToOtherLines();
    // Once a number is shown normally, a chain of starts on one impulse is over. Step 0 then waits
    // for the next message.
    isImpulseReused = false;
    setStep(0);
}

void StartThread::reuseImpulse()
{
    // Tells step 3 that the next start is an extra one, which it annuls if no number follows.
    isImpulseReused = true;
    // At the front of buffer 0, so that the next code 11 takes this impulse
    // and not a later one; as a new input, since the first one is stored.
    if (m_storedStart && events())
        events()->duplicateEvent(m_storedStart);
    // The first start is already stored, so its impulse must not be confirmed again in beforePass.
    m_impulse.reset();
    // No number is expected for the extra start; the operator has to give it.
    startNumber = 0;
    if (editStatus() == SIEnum::START_EDIT_ACTIVE) {
        setUiStatus(SIEnum::STATUS_START_SELECTED);
        emit uiStatusChanged(SIEnum::STATUS_START_SELECTED);
        emit editStatusChanged(SIEnum::START_EDIT_ENABLED);
    }
    setStep(0);
}

void StartThread::beforeQuitWake()
{
    // The line is about to be woken for the quit, and the timer of an open entry must not fire
    // after that.
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        application->softwareTimer(START_EDIT_TIMER).stop();
}

bool StartThread::runsWhilePaused(int step) const
{
    // Finding and showing the next number finish even while another line edits.
    return step == 4 || step == 5;
}

// --- shared helpers

StartThread::EventPtr StartThread::findStart(int bib, int run, qint64 mask) const
{
    // Number 0 stands for "none" and is not looked up, so starts without number are not found
    // here.
    EventsListModelEx *model = events();
    if (!model || bib == 0)
        return EventPtr();
    return model->findPrevious(QVariant(), bib, run, Vek3Enum::QSTART, EventPtr(), 0, mask);
}

bool StartThread::existInDatabase(int bib, int run) const
{
    // The channel is left open, so a finish or lap without a start counts as well.
    EventsListModelEx *model = events();
    return model && bib != 0
           && model->queryEvents(QVariant(), bib, run, boost::none, EventPtr(), boost::none, PLAIN_MASK);
}

int StartThread::nextRunOf(int bib) const
{
    EventsListModelEx *model = events();
    // Without an event list the athlete is taken to be in the first run.
    return model ? int(model->getNextRun(uint(bib), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL)) : 1;
}

void StartThread::refreshStartingList() const
{
    const RunningRace *open = race();
    if (open && open->nextStartingListModel)
        open->nextStartingListModel->updateList();
}

int StartThread::groupForm(int form) const
{
    // Group mode replaces whatever form the caller wanted with the group form.
    const RunningRace *open = race();
    return open && open->isGroupMode() ? GROUP_START_FORM : form;
}

void StartThread::postToOtherLines() const
{
    Utils::postMessage(STOP_QUEUE, REFRESH);
    Utils::postMessage(LAP_QUEUE, REFRESH);
}

void StartThread::pauseAfterNotice() const
{
    // Waits by processing events, so queued slots may run before it returns and can change shared
    // values.
    Utils::processEvents(NOTICE_PAUSE_MS);
}

uint StartThread::startEditTime() const
{
    // Zero stands for a missing program here.
    return program() ? program()->getStartEditTime() : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
