// TrainingRowsWorker: the row operations, written over the row count. Each
// takes rowsMutex where it writes rows; none holds it across a store, which
// waits for the events model's thread (the GUI thread, whose canMove and
// move take the same mutex).

#include "programs/traininglight/trainingrowsworker.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The status values share bits: TO_CLEAR (3) contains FREE_BIT, so a test for FREE_BIT matches a
// free row and a row waiting to be cleared alike.
constexpr int FREE_BIT = 1;
constexpr int TO_CLEAR = 3;
constexpr int RUNNING = 8;
// A mask, met when either bit is set: RUNNING (8) matches, while the stop display (96) shares no
// bit with 24 and so does not count as on course.
constexpr int ON_COURSE = 8 | 16;
constexpr int RUNNING_MESSAGE_MS = 3000;
constexpr int DECLARATION_MESSAGE_MS = 1500;
constexpr quint32 MAX_BIB = 59999;
constexpr quint32 MAX_RUN = 999;
constexpr uint DNS_LINE = 2;
const char *const NOTICE_COLOUR = "#d29730";

// Two empty values compare equal, so a row without athlete would match an empty bib and run. The
// store methods refuse such a row before keepOnRow gets here.
bool sameAthlete(const TrainingRow &row, const boost::optional<int> &bib, const boost::optional<int> &run)
{
    return row.bibNumber == bib && row.run == run;
}

} // namespace

// With none, storeRowEvent leaves the Extra of the impulse as it came in; a program overrides this
// to have its own text set.
boost::optional<QString> TrainingRowsWorker::startExtra(const Row &row) const
{
    Q_UNUSED(row)
    return boost::none;
}

// Without an open race the precision bits are 0 and only the running flag shapes the text.
QString TrainingRowsWorker::rowTimeText(qint64 ticks) const
{
    const RunningRace *open = race();
    const uint format = (open ? open->timePrecision() : 0) | Vek3Enum::QFMT_RUNNING;
    return DateTime::displayTime(ticks, format, open && open->isOnlySeconds());
}

QString TrainingRowsWorker::rowSpeedText(const Result &result) const
{
    const RunningRace *open = race();
    const QString unit = open ? open->getSpeedString() : QString();
    QString text;
    const auto add = [&](const QString &label, const boost::optional<double> &speed) {
        if (speed)
            text += label + QLatin1Char(' ') + QString::number(*speed, 'f', 1) + unit + QLatin1Char(' ');
    };
    // The times fill the speed since the start as AverageSpeedStSp and the
    // lap's speed as AverageSpeed.
    add(tr("SR", "Radio Speed"), result.RadioSpeed);
    add(tr("SA", "Average Speed"), result.AverageSpeedStSp);
    add(tr("SL", "Lap Speed"), result.AverageSpeed);
    return text;
}

// Works on the caller's copy, so that the event queries run without this method taking rowsMutex;
// the result goes back to the table in a short locked step at the end.
void TrainingRowsWorker::settleRunAndBaseTime(int index, Row &shown, bool toClear)
{
    if (!isValidRow(index) || !shown.bibNumber)
        return;
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (toClear && events) {
        const bool noList = !open || !open->startingListModel || open->startingListModel->rowCount() == 0;
        // The run on the row is kept when a starting list has entries and that run has no start
        // yet; otherwise the events decide which run comes next.
        if (noList || !shown.run
            || events->findStart(QVariant(), *shown.bibNumber, *shown.run, EventPtr(), false, false))
            shown.run = int(events->getNextRun(uint(*shown.bibNumber), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL));
    }
    // The base time is worked out once and then kept while it is set, so whoever changes the
    // athlete or run must empty it. Run 1, or a display mode other than SHOW_TOTAL, drops it; run
    // 2 in SHOW_TOTAL gets one.
    if (open && events && open->displayMode() == Vek3Enum::SHOW_TOTAL && shown.run && *shown.run > 1) {
        if (!shown.baseTime)
            events->calcBaseTime(*shown.bibNumber, uint(*shown.run), EventPtr(), int(open->bestTimeOfRuns()),
                                 shown.baseTime);
    } else {
        shown.baseTime = boost::none;
    }
    QMutexLocker lock(&m_rowsMutex);
    Row &kept = rows[std::size_t(index)];
    // The row may have changed hands during the queries. Without this comparison the run and base
    // time of one athlete could land on another.
    if (kept.bibNumber == shown.bibNumber) {
        kept.run = shown.run;
        kept.baseTime = shown.baseTime;
    }
}

// Moves the stored events first, finding them by the row's old bib and run, and then rewrites the
// row. The check for a missing athlete throws before an event or the row is touched.
void TrainingRowsWorker::changeRowAthlete(int index, int bibNumber, int run)
{
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(index) || !events)
        return;
    QMutexLocker lock(&m_rowsMutex);
    const Row before = rows[std::size_t(index)];
    if (!before.bibNumber || !before.run)
        throw Exceptions::WenloException(QStringLiteral("Row %1 has no athlete to change").arg(index));
    EventInfo search;
    events->initSearch(search, false);
    search.bibNumber = quint32(*before.bibNumber);
    search.run = quint32(*before.run);
    // Annulled and skipped passages stay under the old bib and run.
    search.excludedFlags = EventBits::SKIPPED_FLAG | EventBits::ANN_FLAG;
    for (EventPtr found = events->findNext(search, false); found; found = events->findNext(search, false)) {
        // Found again from the one after it: the change takes it out of the search.
        search.current = events->move(found, 1);
        events->changeEvent(found, bibNumber, run, int(found->getLogicalChannel()), true, true);
        // Nothing follows the event just found, so the loop ends here instead of searching on from
        // an empty position.
        if (!search.current)
            break;
    }
    Row &changed = rows[std::size_t(index)];
    changed.bibNumber = bibNumber;
    changed.run = run;
    // Belonged to the previous athlete or run; settleRunAndBaseTime fills it again only when it is
    // empty.
    changed.baseTime = boost::none;
    // Comes before displayRow, so that the display finds row 0 as a row to clear and can settle
    // the run for the new bib.
    if (index == 0 && (changed.status & FREE_BIT))
        setRowStatus(0, TO_CLEAR);
    displayRow(index);
    storeRow(index);
}

// Picks the run itself and leaves the move of the passages to changeRowAthlete. The early checks
// also make sure that the row has the bib and run without which that method throws.
bool TrainingRowsWorker::giveRowBibNumber(int index, int bibNumber)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(index) || !open || !events)
        return false;
    const Row before = row(index);
    // A row without athlete has no passages to give the bib.
    if (before.bibNumber == bibNumber || !before.bibNumber || !before.run)
        return false;
    const uint run = events->getNextRun(uint(bibNumber), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL);
    // Run 0 means that the bib has no further run. The old bib and run are emitted again because
    // the page's field may still hold the typed number.
    if (run == 0) {
        noRaceAvailable();
        emit bibNumberChanged(index, numberText(before.bibNumber));
        emit runChanged(index, before.run ? numberText(before.run) : QStringLiteral("1"));
        return false;
    }
    if (index == 0) {
        firstRowBibTyped(int(run));
        open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bibNumber));
    }
    changeRowAthlete(index, bibNumber, int(run));
    // Keeps an athlete from standing in two rows. With bib 12 waiting in row 0 and row 2 retyped
    // from 7 to 12, row 2 becomes 12 and row 0 goes on to the next athlete.
    if (index != 0 && row(0).bibNumber == bibNumber)
        takeNextAthlete();
    return true;
}

bool TrainingRowsWorker::giveRowRun(int index, int run)
{
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(index) || !events)
        return false;
    const Row before = row(index);
    // A missing run counts as 1, the value the entry field offers, so typing 1 on such a row
    // changes nothing.
    if (!before.bibNumber || before.run.value_or(1) == run)
        return false;
    EventInfo search;
    events->initSearch(search, false);
    search.bibNumber = quint32(*before.bibNumber);
    search.run = quint32(run);
    search.logicalChannel = quint32(Vek3Enum::QSTART);
    // Unlike the search in changeRowAthlete, no flag is excluded: a run whose start was annulled
    // or skipped is refused as well.
    search.excludedFlags = 0;
    if (events->findNext(search, false)) {
        static const char *const ALREADY_STARTED = QT_TR_NOOP("ATTENTION: competitor n.%u run %u already started");
        // The translated text serves as a printf format, so it is passed through checkedFormat
        // together with its source text. The arguments are cast to uint to suit the two %u.
        const QByteArray format = checkedFormat(tr(ALREADY_STARTED), ALREADY_STARTED);
        Utils::showInfoMessage(QString::asprintf(format.constData(), uint(*before.bibNumber), uint(run)),
                               RUNNING_MESSAGE_MS, QLatin1String(NOTICE_COLOUR));
        emit runChanged(index, before.run ? numberText(before.run) : QStringLiteral("1"));
        return false;
    }
    changeRowAthlete(index, *before.bibNumber, run);
    if (index != 0 && row(0).bibNumber == before.bibNumber)
        takeNextAthlete();
    return true;
}

// Annuls in the events model first and touches the row only when that succeeded. A start ends in
// clearRow; for another passage the row runs again on what is left of its events.
void TrainingRowsWorker::annulRowPassage(int index)
{
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(index) || !events)
        return;
    const Row shown = row(index);
    if (!shown.startEvent || !shown.lastEvent)
        return;
    // A second pointer for the call, so that shown.lastEvent still names the passage the row had
    // and can be compared with the table further down.
    EventPtr annulled = shown.lastEvent;
    if (!events->annulEvent(annulled, true))
        return;
    if (annulled->getLogicalChannel() == Vek3Enum::QSTART) {
        clearRow(index, true);
        return;
    }
    emit lapDataChanged(index, QString());
    emit speedDataChanged(index, QString());
    setRowStatus(index, RUNNING);
    // Looks for a lap that is still valid. After start, lap and stop, annulling the stop brings
    // back the lap; annulling that lap as well leads back to the start event.
    const EventPtr lap = shown.bibNumber && shown.run
        ? events->findLapInGroup(QVariant(), uint(*shown.bibNumber), uint(*shown.run), EventBits::LAP_BIT_FLAG,
                                 EventBits::NOT_VALID, boost::none)
        : EventPtr();
    {
        QMutexLocker lock(&m_rowsMutex);
        Row &kept = rows[std::size_t(index)];
        // A passage stored on the row in the meantime has replaced lastEvent and must not be
        // overwritten by the older one.
        if (kept.lastEvent == shown.lastEvent)
            kept.lastEvent = lap ? lap : kept.startEvent;
    }
    displayRow(index);
}

void TrainingRowsWorker::switchForerunnerMode()
{
    RunningRace *open = race();
    if (!open)
        return;
    // Held from the check to the last cleared row, so that no row can go on course in between. The
    // mutex is recursive, which lets clearRow take it again on this thread.
    QMutexLocker lock(&m_rowsMutex);
    for (const Row &each : rows) {
        if (each.status & ON_COURSE) {
            Utils::showInfoMessage(tr("Athletes still running!"), RUNNING_MESSAGE_MS, QLatin1String(NOTICE_COLOUR));
            return;
        }
    }
    open->setIsForerunnerEnabled(!open->isForerunnerEnabled());
    // Runs from the bottom up and stops before row 0; rows that are already free, or waiting to be
    // cleared, are passed over.
    for (int r = rowCount() - 1; r > 0; --r) {
        if (!(rows[std::size_t(r)].status & FREE_BIT))
            clearRow(r, false);
    }
}

void TrainingRowsWorker::onBibNumberCheckFocus(int index, const QVariant &field)
{
    if (!isValidRow(index))
        return;
    const Row before = row(index);
    const RowEditScope edit(*this, RowEdit::BibNumber);
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    // Waits for the operator with the present bib as the starting value and accepts 1 to 59999.
    // The row can change meanwhile, so giveRowBibNumber reads it afresh instead of using the copy
    // taken here.
    const boost::optional<quint32> typed =
        m_keyControl->getInt(field.value<QObject *>(), true, true,
                             before.bibNumber ? boost::optional<quint32>(quint32(*before.bibNumber)) : boost::none,
                             1u, MAX_BIB, ENTRY_EXIT_KEYS, &key, &alt, 0);
    // An entry that ends without a value (none, or the 0 of an entry ended
    // from outside) counts as cancelled.
    if (typed && *typed >= 1 && key != Qt::Key_Escape && !isQuit())
        giveRowBibNumber(index, int(*typed));
}

// A row without bib is turned away, since a run means nothing without an athlete. The entry
// accepts 1 to 999.
void TrainingRowsWorker::onRunCheckFocus(int index, const QVariant &field)
{
    if (!isValidRow(index) || !row(index).bibNumber)
        return;
    const Row before = row(index);
    const RowEditScope edit(*this, RowEdit::Run);
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    const boost::optional<quint32> typed = m_keyControl->getInt(
        field.value<QObject *>(), true, true, quint32(before.run.value_or(1)), 1u, MAX_RUN, ENTRY_EXIT_KEYS, &key, &alt, 0);
    if (typed && *typed >= 1 && key != Qt::Key_Escape && !isQuit())
        giveRowRun(index, int(*typed));
}

void TrainingRowsWorker::onTimeCheckFocus(int index, const QVariant &field)
{
    if (isValidRow(index))
        editStopTime(index, field.value<QObject *>());
}

// Like the other declaration slots, it leaves the work to a separate method: that method may
// return early at many points, and declarationEnded still follows.
void TrainingRowsWorker::onDeclareDNF(int index)
{
    declareRowDNF(index);
    declarationEnded();
}

void TrainingRowsWorker::onDeclareAnnul(int index)
{
    annulRowPassage(index);
    declarationEnded();
}

void TrainingRowsWorker::onDeclareDNS()
{
    doDeclareDNS();
    declarationEnded();
}

void TrainingRowsWorker::onDeclareDSQ(int index, int bibNumber, int run)
{
    doDeclareDSQ(index, bibNumber, run);
    declarationEnded();
}

void TrainingRowsWorker::doDeclareDNS()
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    Application *app = applicationPointer.data();
    if (!open || !events || !app)
        return;
    // A copy: the question below waits for the operator, and the start is stored for the bib and
    // run that the question was about, even if row 0 changes meanwhile.
    const Row top = row(0);
    if (top.startEvent) {
        Utils::showInfoMessage(tr("Athlete is running"), DECLARATION_MESSAGE_MS, QLatin1String(NOTICE_COLOUR));
        return;
    }
    if (!top.bibNumber || !top.run)
        return;
    if (!app->messageBox().sure(tr("Declare %1 DNS").arg(*top.bibNumber)))
        return;
    // Read after the operator's yes, so the stored time is that of the confirmation.
    qint64 now = 0;
    DateTime::currentTicks(now);
    const EventPtr dns = events->storeBasic(QVariant(), *top.bibNumber, *top.run, Vek3Enum::QSTART,
                                            Vek3Enum::QNO_PHYSICAL_CHANNEL, now,
                                            EventBits::NP_FLAG | EventBits::START_BIT_FLAG);
    // Without a stored event nothing is sent or printed, and the athlete stays in row 0.
    if (!dns)
        return;
    if (open->serial)
        open->serial->serialOutEvent(true, true, dns, 'P', 0);
    if (open->printer)
        open->printer->printEvent(dns, DNS_LINE, 1);
    takeNextAthlete();
}

void TrainingRowsWorker::doDeclareDSQ(int index, int bibNumber, int run)
{
    EventsListModelEx *events = eventsModel();
    Application *app = applicationPointer.data();
    if (!events || !app)
        return;
    // For a table row the bib and run passed in are replaced by those of the row; with -1 they are
    // used as given.
    if (index != -1) {
        if (!isValidRow(index))
            return;
        const Row shown = row(index);
        if (!shown.bibNumber || !shown.run)
            return;
        bibNumber = *shown.bibNumber;
        run = *shown.run;
    }
    // The start is checked before the stop, so the message names the first thing missing for a
    // finished run.
    if (!events->existStart(bibNumber, run)) {
        Utils::showInfoMessage(tr("Athlete is not started"), DECLARATION_MESSAGE_MS, QLatin1String(NOTICE_COLOUR));
        return;
    }
    if (!events->existStop(bibNumber, run)) {
        Utils::showInfoMessage(tr("Athlete is not arrived"), DECLARATION_MESSAGE_MS, QLatin1String(NOTICE_COLOUR));
        return;
    }
    if (app->messageBox().sure(tr("Declare %1 DSQ").arg(bibNumber)))
        events->setQualifiedDisqualified(uint(bibNumber), uint(run));
}

void TrainingRowsWorker::onKeyPressed(int key, int modifiers)
{
    Q_UNUSED(modifiers)
    if (key == Qt::Key_F6 && isUiIdle())
        switchForerunnerMode();
}

// indexOfSignal wants the plain normalized signature, while SIGNAL() puts a code in front of it,
// hence both forms. Looking first lets a page leave out signals it does not have. The queued
// connection makes the slot run on the worker's thread.
void TrainingRowsWorker::connectFormSignal(const char *normalized, const char *signal, const char *slot)
{
    QObject *page = m_form.data();
    if (page && page->metaObject()->indexOfSignal(normalized) >= 0)
        m_connections << connect(page, signal, this, slot, Qt::QueuedConnection);
}

void TrainingRowsWorker::connectFormDeclarations()
{
    connectFormSignal("checkBibNumberFocus(int,QVariant)", SIGNAL(checkBibNumberFocus(int,QVariant)),
                      SLOT(onBibNumberCheckFocus(int,QVariant)));
    connectFormSignal("checkTimeFocus(int,QVariant)", SIGNAL(checkTimeFocus(int,QVariant)),
                      SLOT(onTimeCheckFocus(int,QVariant)));
    connectFormSignal("checkRunFocus(int,QVariant)", SIGNAL(checkRunFocus(int,QVariant)),
                      SLOT(onRunCheckFocus(int,QVariant)));
    connectFormSignal("declareDNF(int)", SIGNAL(declareDNF(int)), SLOT(onDeclareDNF(int)));
    connectFormSignal("declareAnnul(int)", SIGNAL(declareAnnul(int)), SLOT(onDeclareAnnul(int)));
    connectFormSignal("declareDNS()", SIGNAL(declareDNS()), SLOT(onDeclareDNS()));
    connectFormSignal("declareDSQ(int,int,int)", SIGNAL(declareDSQ(int,int,int)), SLOT(onDeclareDSQ(int,int,int)));
    connectFormSignal("keyPressed(int,int)", SIGNAL(keyPressed(int,int)), SLOT(onKeyPressed(int,int)));
}

void TrainingRowsWorker::pushRowsDown()
{
    QMutexLocker lock(&m_rowsMutex);
    // From the bottom up, because the other direction would spread row 0 over the whole table.
    // With four rows the copies go 2 to 3, 1 to 2 and 0 to 1; row 0 keeps its content until the
    // caller changes it.
    for (int r = rowCount() - 1; r > 0; --r)
        copyRow(r - 1, r, true);
}

void TrainingRowsWorker::copyRow(int from, int to, bool notify)
{
    if (!isValidRow(from) || !isValidRow(to))
        return;
    {
        QMutexLocker lock(&m_rowsMutex);
        rows[std::size_t(to)] = rows[std::size_t(from)];
        storeRow(to);
    }
    if (!notify)
        return;
    displayRow(to);
    // Reads the status again after displayRow instead of reusing the copied one, so a change made
    // while showing the row is not undone.
    setRowStatus(to, row(to).status);
}

// Writes the Extra text and the logical channel into the caller's impulse before storing it. The
// row is read before the store and looked up again afterwards, as rowsMutex is not held while the
// store waits.
TrainingRowsWorker::EventPtr TrainingRowsWorker::storeRowEvent(int index, qint64 logicalChannel,
                                                               const EventPtr &impulse, qint64 flags)
{
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(index) || !impulse || !events)
        return EventPtr();
    const Row before = row(index);
    if (logicalChannel == Vek3Enum::QSTART) {
        if (const boost::optional<QString> extra = startExtra(before))
            impulse->setExtra(*extra);
    }
    if (!before.bibNumber || !before.run)
        return EventPtr();
    if (impulse->getLogicalChannel() != logicalChannel)
        impulse->setLogicalChannel(logicalChannel);
    const EventPtr stored = events->storeEvent(*before.bibNumber, impulse, *before.run, flags);
    if (!stored)
        return stored;
    keepOnRow(index, before, stored, logicalChannel == Vek3Enum::QSTART);
    return stored;
}

void TrainingRowsWorker::keepOnRow(int index, const Row &before, const EventPtr &stored, bool isStart)
{
    QMutexLocker lock(&m_rowsMutex);
    // The operator may have moved the athlete while the store waited.
    int target = -1;
    // The row at index wins if it still holds the athlete, otherwise the first match. For index 2
    // with matches in rows 1 and 2, target becomes 1 and then 2; with matches in rows 1 and 3 it
    // stays 1.
    for (int r = 0; r < rowCount(); ++r) {
        if (sameAthlete(rows[std::size_t(r)], before.bibNumber, before.run) && (target < 0 || r == index))
            target = r;
    }
    // The athlete has left the table: the event remains stored, but no row refers to it.
    if (target < 0)
        return;
    Row &written = rows[std::size_t(target)];
    if (isStart)
        written.startEvent = stored;
    written.lastEvent = stored;
}

// Has no impulse to carry the Extra text, so that goes to the store as an argument, and for a
// start only. The result stays null when the store yields no event.
TrainingRowsWorker::EventPtr TrainingRowsWorker::storeRowPassage(int index, qint64 logicalChannel,
                                                                 const boost::optional<qint64> &ticks, qint64 flags)
{
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(index) || !events)
        return EventPtr();
    const Row before = row(index);
    if (!before.bibNumber || !before.run)
        return EventPtr();
    const boost::optional<QString> extra =
        logicalChannel == Vek3Enum::QSTART ? startExtra(before) : boost::optional<QString>();
    EventPtr stored;
    events->store(stored, QVariant(), *before.bibNumber, *before.run, logicalChannel, Vek3Enum::QNO_PHYSICAL_CHANNEL,
                  ticks, boost::none, boost::none, boost::none, boost::none, boost::none, flags, extra);
    if (!stored)
        return stored;
    keepOnRow(index, before, stored, logicalChannel == Vek3Enum::QSTART);
    return stored;
}

bool TrainingRowsWorker::isOutOfReferenceWindow(int index, const EventPtr &impulse,
                                                const boost::optional<qint64> &logicalChannel) const
{
    const RunningRace *open = race();
    const Row runner = row(index);
    // Without a race or either of the two times there is nothing to compare, and the impulse
    // counts as not refused.
    if (!open || !impulse || !impulse->getTicks() || !runner.startEvent || !runner.startEvent->getTicks())
        return false;
    // Passes on the time since the start: a start at tick 1000 and an impulse at 46000 are checked
    // as 45000.
    return !open->getLapReference(int(logicalChannel.value_or(impulse->getLogicalChannel())),
                                  *impulse->getTicks() - *runner.startEvent->getTicks());
}

// A row waiting to be cleared carries FREE_BIT and so counts as empty. For the last row the loop
// has nothing to look at and the answer is true.
bool TrainingRowsWorker::isLowestOccupiedRow(int index) const
{
    QMutexLocker lock(&m_rowsMutex);
    for (int r = index + 1; r < rowCount(); ++r) {
        if (!(rows[std::size_t(r)].status & FREE_BIT))
            return false;
    }
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
