// ParallelSlalomThread: a bib typed for a track. Before a heat it chooses
// the track's athlete (bib, run, carried total, out state); during a heat it
// replaces the athlete of a running or arrived track and moves the heat's
// events with him, and the other track's bib exchanges the two athletes.
//
// The program hands the text over to the worker's thread, where it is taken
// between two passes of the loop: the questions, the redraw (with its pause
// for the running-time pass) and the lock of the exchange never hold the GUI
// thread, which the cyclic tasks may wait on while they hold that lock. The
// page learns the bib that holds from bibNumber1Changed/bibNumber2Changed.

#include "programs/parallelslalom/parallelslalomthread.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/parallelslalom/parallelslalomtracks.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ParallelSlalomTracks;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr int HIGHEST_BIB = 59999;
// Speed rows, annulled, skipped, skipped laps.
constexpr qint64 NOT_A_RUN_EVENT = 0x408030;
// Annulled, skipped.
constexpr qint64 NOT_USED = EventBits::ANN_FLAG | EventBits::SKIPPED_FLAG;
// Not started, not arrived, deleted, eliminated.
constexpr qint64 FLAGGED_OUT = 0x2380;
constexpr qint64 OUT_STOP = EventBits::NA_FLAG | EventBits::SQ_FLAG;
constexpr qint64 NOT_AN_OUT_STOP = EventBits::SKIPPED_FLAG | EventBits::NP_FLAG | EventBits::ANN_FLAG;

} // namespace

boost::optional<int> ParallelSlalomThread::bibOfText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const int bib = trimmed.toInt(&ok, 10);
    if (!ok || bib < 0 || bib > HIGHEST_BIB)
        return boost::none;
    return bib;
}

bool ParallelSlalomThread::setBibNumber1(const QString &text)
{
    return setBibNumber(1, text, "Wenlo::Vek3::UI::ParallelSlalomThread::setBibNumber1");
}

bool ParallelSlalomThread::setBibNumber2(const QString &text)
{
    return setBibNumber(2, text, "Wenlo::Vek3::UI::ParallelSlalomThread::setBibNumber2");
}

bool ParallelSlalomThread::setBibNumber(int t, const QString &text, const char *function)
{
    bool taken = false;
    try {
        const boost::optional<int> bib = bibOfText(text);
        if (bib) {
            const int status = t == 1 ? status1 : status2;
            taken = status == PSEnum::RESET_STATE ? enterBib(t, *bib) : changeBib(t, *bib);
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, __LINE__);
    }
    // The field shows the bib that holds, taken or not.
    showBibNumber(t, t == 1 ? bibNumber1.load() : bibNumber2.load());
    return taken;
}

// The swap writes in one transaction of the model's own thread: from here
// its single writes would wait for this thread's open transaction.
void ParallelSlalomThread::swapEvents(uint bib1, uint runOf1, uint bib2, uint runOf2)
{
    if (EventsListModelEx *events = m_eventsModel)
        runOnThreadOf(events, [events, bib1, runOf1, bib2, runOf2] { events->swapAllEvents(bib1, runOf1, bib2, runOf2); });
}

bool ParallelSlalomThread::hasRunEvent(int bib, int run, qint64 excluded) const
{
    return m_eventsModel
           && m_eventsModel->findPrevious(QVariant(), bib, run, Vek3Enum::QNO_LOGICAL_CHANNEL, {}, 0, excluded);
}

bool ParallelSlalomThread::changeBib(int t, int bib)
{
    const int u = otherOf(t);
    std::atomic<int> &own = t == 1 ? bibNumber1 : bibNumber2;
    std::atomic<int> &ownRun = t == 1 ? run1 : run2;
    const int current = own;
    const int shownNew = bib == 0 ? NO_BIB : bib;
    if (shownNew == current)
        return true;
    const auto shown = [](int value) { return value == NO_BIB ? 0u : uint(value); };
    if (!askOperator(translated("Change bib number %1 to %2").arg(shown(current)).arg(uint(bib))))
        return false;
    const int other = u == 1 ? bibNumber1 : bibNumber2;
    if (bib != 0 && bib == other) {
        {
            QMutexLocker lock(&eventsMutex);
            const int b1 = bibNumber1, b2 = bibNumber2;
            const int r1 = run1, r2 = run2;
            bibNumber1 = b2 == 0 ? NO_BIB : b2;
            bibNumber2 = b1 == 0 ? NO_BIB : b1;
            run1 = r2;
            run2 = r1;
        }
        swapEvents(shown(bibNumber1), uint(run1.load()), shown(bibNumber2), uint(run2.load()));
        showBibNumber(u, u == 1 ? bibNumber1.load() : bibNumber2.load());
        refresh(false);
        return true;
    }
    const int runNow = currentRun();
    const int run = runNow != 0 ? ownRun.load()
                                : (m_eventsModel ? int(m_eventsModel->getNextRun(uint(bib), 1, {}, 0)) : 1);
    if (runNow != 0 && bib != 0 && hasRunEvent(bib, run, NOT_A_RUN_EVENT)
        && !askOperator(translated("Number already exists, substitute it")))
        return false;
    swapEvents(shown(current), uint(ownRun.load()), uint(bib), uint(run));
    ownRun = run;
    own = shownNew;
    refresh(false);
    return true;
}

bool ParallelSlalomThread::enterBib(int t, int bib)
{
    std::atomic<int> &own = t == 1 ? bibNumber1 : bibNumber2;
    std::atomic<int> &ownRun = t == 1 ? run1 : run2;
    const int old = own;
    own = bib;
    const int runNow = currentRun();
    const bool none = m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE;
    if (bib != 0 && bib != NO_BIB) {
        if (runNow != 0) {
            ownRun = runNow;
            if (hasRunEvent(bib, runNow, NOT_USED) && !keepUsedNumber(bib, runNow)) {
                own = old;
                return false;
            }
        } else {
            ownRun = m_eventsModel ? int(m_eventsModel->getNextRun(uint(bib), 1, {}, 0)) : 1;
        }
        if (t == 1)
            saveCurrentValues();
        if (m_printer) {
            if (runNow == 0) {
                const QByteArray format = formatLiteral(translated("R", "Run")) + "%u ";
                m_printer->printFormattedText(1, 2, format.constData(), uint(ownRun.load()));
            }
            const char *const source = "N%u %s";
            const QByteArray format = checkedFormat(translated(source), source) + "\r\n";
            m_printer->printFormattedText(1, 2, format.constData(), uint(bib), colourOf(t).constData());
        }
        qint64 carried = 0;
        qint64 shownTotal = 0;
        const bool showsTotal = m_race && m_race->displayMode() == Vek3Enum::SHOW_TOTAL;
        if (showsTotal && m_race->bestTimeOfRuns() == 0 && m_eventsModel) {
            boost::optional<qint64> baseTime;
            const qint64 flags = m_eventsModel->calcBaseTime(bib, uint(ownRun.load()), {}, boost::none, baseTime);
            if (flags != 0) {
                carried = baseTime.value_or(0);
                const bool flaggedOut = (flags & FLAGGED_OUT) != 0;
                if (t == 1) {
                    if (flaggedOut)
                        disqualifiedFlags = TRACK_R;
                    shownTotal = flaggedOut ? 0 : carried;
                } else {
                    if (flaggedOut)
                        disqualifiedFlags = disqualifiedFlags == TRACK_R ? int(BOTH) : TRACK_B;
                    shownTotal = flaggedOut || disqualifiedFlags == TRACK_R ? 0 : carried;
                }
            }
        }
        {
            QMutexLocker lock(&eventsMutex);
            m_totalOffset[indexOf(t)] = carried;
            m_previousTotal[indexOf(t)] = carried;
        }
        showTime(t, showsTotal && !none ? shownTotal : 0, boost::none);
        if (t == 2 && showsTotal)
            showTotalGap();
    } else {
        showBibNumber(t, boost::none);
        showTime(t, boost::none, boost::none);
        showGap(t, boost::none, boost::none);
    }
    showTrackRun(t, ownRun.load());
    if (own == 0) {
        own = NO_BIB;
        outFlags = int(bitOf(t));
        if (t == 1)
            return true;
    } else if (own != NO_BIB) {
        EventInfo info;
        if (m_eventsModel)
            m_eventsModel->initSearch(info, true);
        info.bibNumber = quint32(bib);
        info.run = quint32(ownRun.load());
        info.logicalChannel = Vek3Enum::QSTOP;
        info.anyFlags = OUT_STOP;
        info.excludedFlags = NOT_AN_OUT_STOP;
        const bool out = m_eventsModel && m_eventsModel->findNext(info, false);
        outFlags = out ? (outFlags | int(bitOf(t))) : (outFlags & ~int(bitOf(t)));
    }
    if (t == 2) {
        if (bibNumber1 == bibNumber2) {
            emit setFocusOnBibNumber1();
            return false;
        }
        saveCurrentValues();
        chronometerReady();
    }
    if (bib != 0 && (t == 1 ? status1 : status2) == PSEnum::RESET_STATE
        && hasRunEvent(bib, ownRun.load(), NOT_A_RUN_EVENT))
        Utils::postMessage(QUEUE, RELOAD, QVariant(), QVariant());
    return true;
}

// "Number already used": whether the athlete goes on in his run.
bool ParallelSlalomThread::keepUsedNumber(int bib, int run)
{
    Application *app = application();
    // The box answers captioned keys only: Escape answers as "Modify".
    const Qt::Key key = app ? app->messageBox().show(translated("Number already used"), QString(),
                                                     translated("Continue"), translated("Modify"), QString(),
                                                     QString(), Qt::Key_F3, Qt::Key(0))
                            : Qt::Key_Escape;
    switch (key) {
    case Qt::Key_F2:
    case Qt::Key_F4: {
        if (!askOperator(translated("Attention data will be deleted!")))
            return false;
        if (m_eventsModel) {
            EventInfo info;
            m_eventsModel->initSearch(info, false);
            info.bibNumber = quint32(bib);
            info.run = quint32(run);
            info.excludedFlags = EventBits::ANN_FLAG;
            m_eventsModel->modifyFoundEvents(info, EventBits::ANN_FLAG, 0, true, 'a');
        }
        return true;
    }
    case Qt::Key_F3:
    case Qt::Key_F5:
    case Qt::Key_Escape:
        return false;
    default:
        return true;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
