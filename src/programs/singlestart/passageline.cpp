/*
 * Carries a timed passage through number entry, the wait for the start line, annulment, copying
 * for a second athlete, time editing and rank display, with the line's own fields, channels and
 * statuses taken from m_line. Control returns to the worker's loop through setStep: 5 once a
 * passage is annulled or given back, 4 after a time edit or an annulled copy. m_copiedForNext and
 * the pending key carry state from one call to the next, so the methods that end a copy or give an
 * input back reset them.
 */
#include "programs/singlestart/passageline.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/keyemitter.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stoplineconstants.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace StopLine;

PassageLine::PassageLine(const Line &line, OwedRank::ShowText showRank, PrgSingleStart *program, QObject *form,
                         QObject *parent)
    : SingleStartWorker(line.name, line.queue, line.buffer, line.editDisabled, line.selected, program, form, parent)
    , m_rank(std::move(showRank), [this](const EventPtr &passage, Result &result) { return calcTimes(passage, result); })
    , m_line(line)
{
}

// Qt reports the keypad's key as Key_Enter, apart from Key_Return; both confirm.
bool PassageLine::isConfirm(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// True means the input was used up as a start and confirmed, so it is no passage; false, also
// without a sema, leaves the step as it was.
bool PassageLine::isStartLightInput(RunningRace &open, EventsListModelEx &model, const EventPtr &input)
{
    Sema *sema = open.sema.load();
    if (!sema || !sema->checkStartEvent(input))
        return false;
    setStep(5);
    model.confirmEvent(input);
    return true;
}

// preset and maximum must not be negative, as the cast to quint32 would turn -1 into 4294967295.
// An entry without a number gives value 0 with hasValue false, which tells it from a typed 0. The
// software timer is handed over just when a timeOut is given.
PassageLine::Entry PassageLine::numberEntry(const char *field, int preset, int maximum, quint64 keys,
                                            const boost::optional<uint> &timeOut, bool keepKeys)
{
    const QSharedPointer<Application> application = applicationPointer;
    const PrgSingleStart *prg = program();
    const bool focused = !(prg && (prg->isFastEditActive() || prg->isInMenu));
    TimerSoftware *timer = timeOut && application ? &application->softwareTimer(m_line.editTimer) : nullptr;
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    const boost::optional<quint32> value =
        keyControl().getInt(findField(field), focused, true, quint32(preset), 0u, quint32(maximum), keys, &key, &alt,
                            keepKeys ? KeyControl::MODE_KEEP_KEYS : 0, timeOut, m_line.timeOutKey, timer);
    Entry entry;
    entry.hasValue = bool(value);
    entry.value = int(value.value_or(0));
    entry.key = key == Qt::Key_Menu ? Qt::Key_Escape : key;
    entry.alt = alt;
    entry.quit = isQuitRequested();
    return entry;
}

// Asks until the entry is one the caller can act on. 12 with Return comes back at once; 0 with
// Return is asked again unless confirmEnds is set or a copy is waiting.
PassageLine::Entry PassageLine::askForPassage(const EventPtr &passage, bool fastEdit,
                                              const std::function<Entry()> &ask, bool confirmEnds)
{
    setUiStatus(m_line.numberEdit);
    if (editStatus() == m_line.editEnabled || editStatus() == m_line.editActive)
        emit uiStatusChanged(m_line.numberEdit);
    for (;;) {
        Entry entry = ask();
        if (entry.quit)
            return entry;
        // Handled before the general key test, so with fastEdit F3 records a skip for the run and
        // the passage keeps waiting, even with Alt or a number.
        if (entry.key == Qt::Key_F3 && fastEdit) {
            events()->addSkip(passage, int(passage->getRun()), KEYB_FLAG);
            continue;
        }
        if ((entry.key == Qt::Key_F4 || entry.key == Qt::Key_F5) && fastEdit)
            continue;
        // Confirming without a number while a copy waits means no second athlete takes it. This
        // must precede the test below, which with confirmEnds would return a plain confirmation;
        // annulsCopy tells this F3 from a typed one.
        if (isConfirm(entry.key) && entry.value == 0 && m_copiedForNext) {
            entry.key = Qt::Key_F3;
            entry.alt = false;
            entry.annulsCopy = true;
            return entry;
        }
        const int key = entry.key;
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F5
            || key == Qt::Key_F15 || (key == Qt::Key_F3 && entry.alt) || entry.value != 0
            || (confirmEnds && isConfirm(key)))
            return entry;
    }
}

// False ends the work on this passage: the loop is quitting, or the passage was skipped and has
// left the ranking.
bool PassageLine::waitForStartEdit(const EventPtr &passage)
{
    switch (waitForStartLine(m_line.editActive, passage)) {
    case StartLineWait::Quit:
        return false;
    case StartLineWait::Skipped:
        forgetPassage(passage);
        return false;
    case StartLineWait::NotAsked:
        return true;
    default:
        // The passage's entry takes the edit whether or not it waited: its
        // field's focus and the keys typed into it are the entry's, never a
        // request for a bib entry of an enabled line queued behind it.
        emit editStatusChanged(m_line.editActive);
        return true;
    }
}

void PassageLine::annulPassage(EventPtr &passage)
{
    markAnnulled(passage);
    setStep(5);
}

// Annuls the passage as annulPassage does, but also returns its input to the line's buffer and
// drops the key kept for asking again.
void PassageLine::giveInputBack(EventPtr &passage)
{
    markAnnulled(passage);
    returnInput(passage, m_line.buffer);
    m_hasPendingKey = false;
    setStep(5);
}

// The flag is set before forgetPassage searches the events for the bib's last passage, so that
// search runs on the changed model.
void PassageLine::markAnnulled(EventPtr &passage)
{
    EventsListModelEx::EventChange change;
    change.setMask = ANN_FLAG;
    events()->modifyEvent(passage, change);
    forgetPassage(passage);
    serialOut(passage, REASON_ANNULLED);
    print(passage, ANNULLED_FORM, true);
}

// Keeps the key beside a separate flag, so a key of 0 can still count as pending.
void PassageLine::askAgainWithBib(EventPtr &passage, int bib, int pendingKey)
{
    EventsListModelEx::EventChange change;
    change.bibNumber = bib;
    events()->modifyEvent(passage, change);
    m_pendingKey = pendingKey;
    m_hasPendingKey = true;
}

// Finishes the passage for its own athlete, then stores a second event with the same ticks and
// run, so two athletes crossing together share one time. A passage at 500000 ticks gives a copy at
// 500000 on copyChannel. If nothing was stored, the passage itself comes back.
PassageLine::EventPtr PassageLine::countAndCopyForNext(const EventPtr &passage, Result &result, qint64 copyChannel)
{
    m_hasPendingKey = false;
    serialOut(passage, REASON_FINISH);
    print(passage, FINISH_FORM, false);
    m_copiedForNext = true;
    // Must come before the printing, which reads RunTime from this result.
    calcTimes(passage, result);
    printPassageTime(passage, result);
    auto input = EventPtr::create();
    input->setTicks(passage->getTicks());
    input->setPhysicalChannel(passage->getPhysicalChannel());
    input->setLogicalChannel(copyChannel);
    input->setRadioSpeed(passage->getRadioSpeed());
    const EventPtr copy = events()->storeEvent(0, input, int(passage->getRun()), m_line.bitFlag);
    clearPassageRank();
    return copy ? copy : passage;
}

// The athlete already counted keeps the passage; clearing m_copiedForNext gives a confirmed 0 its
// ordinary meaning again.
void PassageLine::annulCopy(EventPtr &copy)
{
    events()->annulEvent(copy, true);
    m_copiedForNext = false;
    m_hasPendingKey = false;
    setStep(4);
}

// The passage is sent and printed before the edit starts. A quit leaves the step and the ranking
// untouched; otherwise the step becomes 4 whether or not the time changed, and a changed time has
// the whole ranking redone.
void PassageLine::editPassageTime(EventPtr &passage, const char *field, quint64 keys)
{
    serialOut(passage, REASON_FINISH);
    print(passage, FINISH_FORM, true);
    setUiStatus(m_line.timeEdit);
    emit uiStatusChanged(m_line.timeEdit);
    showTimeToEdit(passage);
    const bool changed = editEventTime(field, passage, keys);
    if (isQuitRequested())
        return;
    if (changed)
        redoRanking();
    setStep(4);
}

// Hands a key that ended an entry to the key emitter again, F1 for example; a confirmation or 0 is
// used up.
void PassageLine::pushBackKey(int key) const
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!isConfirm(key) && key != 0 && application)
        application->keyEmitter().pushTimed(key);
}

// False leaves result as it was. Otherwise it is emptied first, so no value of an earlier passage
// remains, and true does not promise a run time: callers test RunTime.
bool PassageLine::calcTimes(const EventPtr &passage, Result &result)
{
    EventsListModelEx *model = events();
    if (!model || !passage)
        return false;
    result = Result();
    const RunningRace *open = race();
    const boost::optional<int> bestRuns = open ? boost::optional<int>(int(open->bestTimeOfRuns())) : boost::none;
    model->calcEventTimes(QVariant(), 0, 0, 0, passage, true, result, nullptr, bestRuns, 0, false, true);
    return true;
}

void PassageLine::printPassageTime(const EventPtr &passage, const Result &result) const
{
    const QSharedPointer<Application> application = applicationPointer;
    Printer *printer = application ? application->printer() : nullptr;
    const PrgSingleStart *prg = program();
    if (!printer || !result.RunTime)
        return;
    // A line that does not print finishes still marks a passage on the QSTOP channel as one, which
    // covers a lap turned into the finish.
    const bool isFinish = m_line.printsFinishes || passage->getLogicalChannel() == Vek3Enum::QSTOP;
    if (prg && prg->getIsPrintAllNetTimesAtStop())
        printer->printRunResult(uint(passage->getBibNumber()), uint(passage->getRun()), true);
    else
        printer->printTimeResult(uint(passage->getBibNumber()), isFinish ? 1 : 0, result);
}

void PassageLine::showPassageRank(Result &result)
{
    const RunningRace *open = race();
    m_rank.show(open ? open->realTimeRankingModel : nullptr, result, displayMode());
}

// Without such a passage the rank field keeps its text.
void PassageLine::showLastPassageRank(int bib, int run)
{
    EventsListModelEx *model = events();
    const EventPtr last = model && bib != 0 ? model->findLastPassage(uint(bib), uint(run), 0, FINISH_MASK) : EventPtr();
    if (!last)
        return;
    Result result;
    calcTimes(last, result);
    showPassageRank(result);
}

// The purge comes first, so the rank shown next is asked of a ranking already told to drop this
// passage. Bib 0 has nothing to purge.
void PassageLine::forgetPassage(const EventPtr &passage)
{
    const int bib = int(passage->getBibNumber());
    if (bib == 0)
        return;
    purge(bib, int(passage->getRun()), int(passage->getLogicalChannel()));
    showLastPassageRank(bib, int(passage->getRun()));
}

void PassageLine::purge(int bib, int run, int logicalChannel)
{
    const RunningRace *open = race();
    if (RankingsListModelEx *rankings = open && bib != 0 ? open->realTimeRankingModel : nullptr)
        rankings->rankPurge(bib, run, logicalChannel, true, false);
}

void PassageLine::redoRanking()
{
    const RunningRace *open = race();
    if (RankingsListModelEx *rankings = open ? open->realTimeRankingModel : nullptr)
        rankings->redoRanking(false, false);
}

// Goes through showText so that a rank already owed is dropped too; a later reload would otherwise
// write it into the emptied field.
void PassageLine::clearPassageRank()
{
    m_rank.showText(QString());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
