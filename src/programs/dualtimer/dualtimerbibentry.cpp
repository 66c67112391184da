// DualTimerThread: the bib the operator types for a track. On an idle track
// it prepares the next start (run, base time, the couple's words, the icon);
// on a running or stopped track it substitutes the athlete, or swaps the two
// athletes of the couple, and the worker rebuilds the view.
//
// The entry runs on the GUI thread while the loop runs: it writes the
// tracks' values under eventMutex and leaves the rebuild to the worker
// (code 13), never waiting for the worker itself.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/dualtracks.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QQuickItem>

#include <exception>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace DualTracks;

namespace {

// Upper limit accepted by parseBib; 59999 passes and 60000 marks the field as wrong.
constexpr int HIGHEST_BIB = 59999;
// Events that do not count as the athlete's: a skipped lap, a skipped
// impulse, an annulled one, a speed line.
constexpr qint64 NOT_COUNTED = 0x400000 | Vek3Enum::QSKIPPED | Vek3Enum::QANN | 0x10;
// Tested against the status from calcBaseTime: one of these flags is enough to mark the athlete's
// colour in the couple's out flags.
constexpr qint64 OUT_FLAGS = Vek3Enum::QNP | Vek3Enum::QNA | Vek3Enum::QSQ | Vek3Enum::QEL;
constexpr int ANSWER_CONTINUE = Qt::Key_F4;
constexpr int ANSWER_MODIFY = Qt::Key_F5;

// Indexed by the track, 0 to 3, so the order must follow the four setters; setBibNumber passes the
// name on when it catches an exception.
const char *const FUNCTION_NAMES[] = {
    "Wenlo::Vek3::UI::DualTimerThread::setBibNumber1", "Wenlo::Vek3::UI::DualTimerThread::setBibNumber2",
    "Wenlo::Vek3::UI::DualTimerThread::setBibNumber3", "Wenlo::Vek3::UI::DualTimerThread::setBibNumber4"};

} // namespace

// The setters count from 1 and the tracks from 0, so this one serves track 0.
bool DualTimerThread::setBibNumber1(const QString &text)
{
    return setBibNumber(0, text);
}

bool DualTimerThread::setBibNumber2(const QString &text)
{
    return setBibNumber(1, text);
}

bool DualTimerThread::setBibNumber3(const QString &text)
{
    return setBibNumber(2, text);
}

bool DualTimerThread::setBibNumber4(const QString &text)
{
    return setBibNumber(3, text);
}

// Keeps two outcomes apart: 0 for an empty field, which means no bib, and none for input that is
// wrong. " 12 " gives 12, while "0", "abc" and "60000" give none.
boost::optional<int> DualTimerThread::parseBib(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    if (!ok || value < 1 || value > HIGHEST_BIB)
        return boost::none;
    return value;
}

void DualTimerThread::markBibFieldError(int index)
{
    QQuickItem *field = m_bibFields[std::size_t(index)];
    if (!field)
        return;
    // The field's own error mark, the one a key entry's error shows; binding
    // the key control for it would make the field a key entry.
    QMetaObject::invokeMethod(field, "setError");
}

void DualTimerThread::emitFocusOnBib(int index)
{
    switch (index) {
    case 0:
        emit setFocusOnBibNumber1();
        break;
    case 1:
        emit setFocusOnBibNumber2();
        break;
    case 2:
        emit setFocusOnBibNumber3();
        break;
    default:
        emit setFocusOnBibNumber4();
        break;
    }
}

// Returns true if the entry was taken. Wrong input marks the field and changes nothing; after that
// the track's status decides, since an idle track has a start to prepare while a running or
// stopped one has events to carry over. An exception ends here and counts as a refusal.
bool DualTimerThread::setBibNumber(int index, const QString &text)
{
    try {
        if (!m_race || !m_eventsModel)
            return false;
        const boost::optional<int> parsed = parseBib(text);
        if (!parsed) {
            markBibFieldError(index);
            return false;
        }
        if (trackStatus[std::size_t(index)] != DTEnum::RESET_STATE)
            return substituteBib(index, *parsed);
        return prepareBib(index, *parsed);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), FUNCTION_NAMES[index], __FILE__, __LINE__);
        return false;
    }
}

// Either exchanges the bibs of the couple or puts a new athlete on the track, and moves the stored
// events to match. Each refusal comes before the first change, so a false answer leaves bibs and
// events untouched.
bool DualTimerThread::substituteBib(int index, int s)
{
    const std::size_t t = std::size_t(index);
    const int p = partnerOf(index);
    const int current = trackBib[t];
    // A running or stopped track cannot lose its bib: an empty entry brings the current number
    // back into the field.
    if (s == 0) {
        showBibNumber(index + 1, current);
        return false;
    }
    // The same number again is accepted without a question, a swap or a reload.
    if (s == current)
        return true;
    const bool quad = m_program && m_program->isQuadConfiguration();
    // First track of the other couple: 2 for tracks 0 and 1, 0 for tracks 2 and 3. A bib in use
    // there is refused, whereas the partner's bib is allowed and means an exchange.
    const int other = coupleOf(index) == 0 ? 2 : 0;
    if (quad && (s == trackBib[std::size_t(other)] || s == trackBib[std::size_t(other + 1)])) {
        Utils::showInfoMessage(tr("Number already exists"), 3000, QStringLiteral("#007743"));
        return false;
    }
    const QSharedPointer<Application> application = applicationPointer;
    if (!application || !application->messageBox().sure(tr("Change bib number %1 to %2").arg(current).arg(s)))
        return false;
    const int run = currentRun();
    // A track without a bib holds NO_BIB, but the events are addressed with bib 0, so the value is
    // translated before each swap.
    const auto asEventBib = [](int bib) { return uint(bib == NO_BIB ? 0 : bib); };
    // The partner's bib was typed, so the two athletes change places. With 12 on track 0 and 15 on
    // track 1, typing 15 for track 0 leaves 15 and 12, and the events of both bibs in this run are
    // swapped.
    if (s == trackBib[std::size_t(p)]) {
        {
            // Both bibs change under one lock, so that a reader holding eventMutex does not find
            // the same bib on two tracks.
            QMutexLocker lock(&eventMutex);
            trackBib[std::size_t(p)] = current == 0 ? NO_BIB : current;
            trackBib[t] = s;
        }
        const int red = isRed(index) ? index : p;
        m_eventsModel->swapAllEvents(asEventBib(trackBib[std::size_t(red)]), uint(run),
                                     asEventBib(trackBib[std::size_t(red + 1)]), uint(run));
        if (QQuickItem *field = m_bibFields[t])
            field->setFocus(false);
        // The operator typed in only one field; the partner's has to be given its new number here.
        showBibNumber(p + 1, trackBib[std::size_t(p)].load());
    } else {
        // With no run set, the typed bib's next run is used and no further question is asked.
        // Otherwise the operator must confirm if that bib already has counted events in the run.
        uint newRun = uint(run);
        if (newRun == 0) {
            newRun = m_eventsModel->getNextRun(uint(s), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL);
        } else if (m_eventsModel->findPrevious(QVariant(), s, int(newRun), Vek3Enum::QNO_LOGICAL_CHANNEL, EventPtr(), 0,
                                               NOT_COUNTED)
                   && !application->messageBox().sure(tr("Number already exists, substitute it"))) {
            return false;
        }
        // The old bib is still needed to address the events, so current was read at the top,
        // before trackBib changes.
        m_eventsModel->swapAllEvents(asEventBib(current), uint(run), uint(s), newRun);
        {
            QMutexLocker lock(&eventMutex);
            trackBib[t] = s;
        }
        // Matters when the run was 0: the race now continues in the run just found for the new
        // bib.
        m_race->restoreCurrentRun(newRun);
    }
    Utils::postMessage(QUEUE, RELOAD, QVariant(), QVariant());
    return true;
}

// The checks come first: equal bibs, then an existing stop in this run. Once trackBib is written
// the entry is no longer refused, and the rest brings fields, icon, base time and flags into line
// with it.
bool DualTimerThread::prepareBib(int index, int s)
{
    const std::size_t t = std::size_t(index);
    const int couple = coupleOf(index);
    const bool quad = m_program && m_program->isQuadConfiguration();
    const int bib = s == 0 ? NO_BIB : s;

    // An equal bib on another track refuses the entry before anything changes.
    std::vector<int> compared;
    // Tracks 0 and 1 look at couple B only in the quad configuration; tracks 2 and 3 are compared
    // with all the others.
    if (index < 2) {
        compared.push_back(partnerOf(index));
        if (quad) {
            compared.push_back(2);
            compared.push_back(3);
        }
    } else {
        for (int k = 0; k < TRACKS; ++k) {
            if (k != index)
                compared.push_back(k);
        }
    }
    for (int k : compared) {
        if (trackBib[std::size_t(k)] == bib) {
            // The focus goes to the track that already has the bib, not to the one being typed.
            emitFocusOnBib(k);
            return false;
        }
    }

    const QSharedPointer<Application> application = applicationPointer;
    if (s != 0) {
        // With no run set, the race takes the next run of this bib, so there is no earlier stop to
        // ask about.
        if (m_race->currentRun() == 0) {
            m_race->restoreCurrentRun(
                m_eventsModel->getNextRun(uint(s), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL));
        } else {
            // Looks for a stop of this bib in the current run that is neither annulled nor
            // skipped; finding one means the number has already been used.
            EventInfo info;
            m_eventsModel->initSearch(info, true);
            info.bibNumber = quint32(s);
            info.run = quint32(m_race->currentRun());
            info.logicalChannel = quint32(Vek3Enum::QSTOP);
            info.excludedFlags = Vek3Enum::QANN | Vek3Enum::QSKIPPED;
            // Without an application nobody can be asked, and the answer counts as Modify, so
            // existing events are not annulled unconfirmed. It also means that the Continue branch
            // can use the application pointer without a check.
            if (m_eventsModel->findNext(info, false)) {
                // "Continue" and "Modify" on the keys their answers name.
                const int answer = application
                                       ? int(application->messageBox().show(tr("Number already used"), QString(),
                                                                            QString(), QString(), tr("Continue"),
                                                                            tr("Modify"), Qt::Key_Escape))
                                       : ANSWER_MODIFY;
                if (answer == ANSWER_CONTINUE) {
                    if (!application->messageBox().sure(tr("Attention data will be deleted!")))
                        return false;
                    // After the second confirmation the events of this bib and run are marked as
                    // annulled rather than removed; those that already carry QANN are left out.
                    EventInfo all;
                    m_eventsModel->initSearch(all, false);
                    all.bibNumber = quint32(s);
                    all.run = quint32(m_race->currentRun());
                    all.excludedFlags = Vek3Enum::QANN;
                    m_eventsModel->modifyFoundEvents(all, Vek3Enum::QANN, 0, true, 'a');
                } else if (answer == ANSWER_MODIFY || answer == Qt::Key_Escape) {
                    return false;
                }
            }
        }
    }

    {
        QMutexLocker lock(&eventMutex);
        trackBib[t] = bib;
    }
    const int run = currentRun();
    std::atomic<int> &deleted = couple == 0 ? isDeletedA : isDeletedB;
    if (s == 0) {
        // The lists belong to the program's thread, so the icon is taken off there.
        if (PrgDualTimer *program = m_program)
            runOnThreadOf(program, [program, index] { program->removeItemFromLists(index); });
        showBibNumber(index + 1, boost::none);
        showTime(index + 1, boost::none);
        showGap(index + 1, boost::none);
        deleted = int(trackBit(index));
    } else {
        // Track 3 keeps its bib over a reopening as the others do.
        if (index == 0)
            saveBibNumbers();
        showBibNumber(index + 1, s);
        if (m_printer) {
            if (m_race->currentRun() == 0)
                m_printer->printFormattedText(1, 0, (textFormat("R", "Run") + "%u ").constData(), uint(run));
            m_printer->printFormattedText(1, 0, (textFormat("N%u %s") + "\r\n").constData(), uint(s),
                                          colourText(index).constData());
        }
        // Done before the icon is placed, so the track's base time is ready when it appears at the
        // start.
        prepareBaseTime(index, s, run);
        EventInfo info;
        m_eventsModel->initSearch(info, true);
        info.bibNumber = quint32(s);
        info.run = quint32(run);
        info.logicalChannel = quint32(Vek3Enum::QSTOP);
        // Here a stop flagged QNA or QSQ counts, and one with QNP does not. The result changes
        // only this track's bit, so the partner's bit in the same value survives.
        info.anyFlags = Vek3Enum::QNA | Vek3Enum::QSQ;
        info.excludedFlags = Vek3Enum::QANN | Vek3Enum::QNP | Vek3Enum::QSKIPPED;
        const int own = int(trackBit(index));
        if (m_eventsModel->findNext(info, false))
            deleted |= own;
        else
            deleted &= ~own;
        if (PrgDualTimer *program = m_program) {
            runOnThreadOf(program, [program, index] {
                // An icon already on the track is only refreshed; adding it again would show it
                // twice. A new one waits before the up line if red and before the down line if
                // blue.
                if (program->isItemOnTrack(index)) {
                    program->refreshLists();
                } else {
                    DualTimerItemsListModelEx *start = isRed(index) ? program->listBeforeUp
                                                                    : program->listBeforeDown;
                    if (start)
                        start->addItem(index, false);
                }
            });
        }
    }
    if (couple == 0)
        emit isDeletedAChanged();
    else
        emit isDeletedBChanged();

    if (index != 0)
        saveBibNumbers();
    // The last bib of the configuration completes the entry: track 3 with four tracks, track 1
    // with two.
    if (index == 3 || (index == 1 && !quad))
        chronometerReady();
    // An athlete who already has counted events in this run needs the view rebuilt from them; the
    // worker is asked to do it, as this thread must not wait.
    if (s != 0 && trackStatus[t] == DTEnum::RESET_STATE
        && m_eventsModel->findPrevious(QVariant(), s, run, Vek3Enum::QNO_LOGICAL_CHANNEL, EventPtr(), 0, NOT_COUNTED))
        Utils::postMessage(QUEUE, RELOAD, QVariant(), QVariant());
    return true;
}

// Sets the time from which the track counts. Only with totals on display and bestTimeOfRuns at 0
// does the athlete bring a time from earlier runs; in the other modes the base is 0.
void DualTimerThread::prepareBaseTime(int index, int bib, int run)
{
    const std::size_t t = std::size_t(index);
    const int couple = coupleOf(index);
    std::atomic<int> &outFlags = couple == 0 ? outFlagsA : outFlagsB;
    const bool totals = m_race->displayMode() == Vek3Enum::SHOW_TOTAL;
    qint64 base = 0;
    bool showZero = false;
    if (totals && m_race->bestTimeOfRuns() == 0) {
        boost::optional<qint64> carried;
        const qint64 status = m_eventsModel->calcBaseTime(bib, uint(run), EventPtr(), 0, carried);
        // A status of 0 leaves the base at 0, and a missing carried time counts as 0 too.
        if (status != 0)
            base = carried.value_or(0);
        if (status & OUT_FLAGS) {
            // Red sets its bit alone, and blue joins it: if red is out and then blue as well, the
            // value goes from RED_BIT to BOTH_BITS. If red is not out, blue gives BLUE_BIT.
            if (isRed(index))
                outFlags = int(RED_BIT);
            else
                outFlags = outFlags == int(RED_BIT) ? int(BOTH_BITS) : int(BLUE_BIT);
            showZero = true;
        }
    }
    // If red alone is out, blue shows zero as well. This affects the display only; the base stored
    // below keeps the carried time.
    if (!isRed(index) && outFlags == int(RED_BIT))
        showZero = true;
    {
        // Base time and rank offset start out equal and are written under one lock, so the worker
        // does not meet one without the other.
        QMutexLocker lock(&eventMutex);
        m_trackBaseTime[t] = base;
        m_trackRankOffset[t] = base;
    }
    if (!totals) {
        showTime(index + 1, qint64(0));
        return;
    }
    showTime(index + 1, showZero ? 0 : base);
    // Entering track 0 leaves the gaps alone; they are worked out from the base times once a later
    // track is entered.
    if (index != 0)
        showGapsFromBaseTimes();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
