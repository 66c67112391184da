// SwimmingThread: the printed result line of a lane touch, with its source
// label, rank digit, backup and difference lines, the heat header and the
// column header of the ranking rows.
//
// Translated texts are built with QString::arg, never used as a format: a
// translation cannot bring a conversion the arguments do not match.

#include "programs/swimming/swimmingthread.h"

#include "entities/wenloexception.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingflags.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

constexpr uint LINE_MODE = 1;
constexpr uint ATTRIBUTE = 2;
// Width handed to the formatter. The text buffer in printedTime is longer, so an offset clamped to
// this value still points inside it.
constexpr int TIME_FIELD = 20;
constexpr uint TIME_TEXT = 0x2000;
constexpr uint DIFFERENCE_TEXT = 0x8000;
// Rank keys up to 20 print as a digit; a key above 20 prints the RR mark instead.
constexpr uint NOT_RANKED = 20;
constexpr qint64 STOP_CHANNEL = 65535;
// A touch with any of these gives no backup or difference line.
constexpr qint64 UNUSABLE = SWIMMING_AUTO | SKIPPED | NA | NP | ANN;

// Gates the extra lines of a touch: manual times, backup and difference lines print only under
// these three configurations.
bool isAutomatic(int configuration)
{
    return configuration == SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO
        || configuration == SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI
        || configuration == SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI_START;
}

bool isThreeManual(int configuration)
{
    return configuration == SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO
        || configuration == SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI;
}

// Throws instead of returning a default, because a missing time would otherwise turn into a
// plausible but false net time on paper.
qint64 ticksOf(const SwimmingThread::EventPtr &event)
{
    if (!event || !event->getTicks())
        throw Exceptions::WenloException(QStringLiteral("A swimming touch or start without a time"));
    return *event->getTicks();
}

// 1 to 10 of a rank key (provisional keys 11 to 20 too); 0 for none.
uint rankDigit(uint rank)
{
    if (rank == 0)
        return 0;
    // The key 10 and the key 20 both leave remainder 0 and print as 10; 13 prints as 3.
    const uint digit = rank % 10;
    return digit == 0 ? 10 : digit;
}

QString numbers(uint lane, uint lap)
{
    return QString::asprintf("%2u %2u ", lane, lap);
}

} // namespace

// The formatter's return value is used as the offset of the first character to print. The buffer
// starts zeroed, so reading stops at the end of the text. Without a running race no precision bits
// are added, and exactly one of the two text flags is set.
QString SwimmingThread::printedTime(qint64 ticks, bool difference) const
{
    char text[32] = {};
    const uint format = uint(getTimeFormatFlags(ticks)) | (runningRace ? runningRace->timePrecision() : 0)
                        | (difference ? DIFFERENCE_TEXT : TIME_TEXT);
    const uint start = DateTime::timeFormatter(ticks, text, TIME_FIELD, format, false, false, 0, false, nullptr);
    return QString::fromLatin1(text + std::min<uint>(start, TIME_FIELD));
}

// Looks up the trial by the event's own run. The ranking job skips this step and calls
// printResultsOf with its ranked copy, so that its printout does not depend on the live table.
void SwimmingThread::printResults(SWEnum::PrintoutType type, const EventPtr &event, uint lane, bool isRankingPrintout,
                                  uint *lastRank, bool withName)
{
    if (!event)
        return;
    printResultsOf(trial(int(event->getRun())), type, event, lane, isRankingPrintout, lastRank, withName);
}

// Prints at most three lines for one touch: the result, then a backup or difference line. Ranks,
// places and last events all come from the given trial, so the caller decides whether live or
// copied data is printed.
void SwimmingThread::printResultsOf(const SwimmingTrial &t, SWEnum::PrintoutType type, const EventPtr &event,
                                    uint lane, bool isRankingPrintout, uint *lastRank, bool withName)
{
    if (!event || !printer || !program)
        return;
    if (!t.startEvent)
        return;
    const int config = configurationCode();
    const qint64 flag = event->getFlag();
    const qint64 aux = event->getAux().value_or(0);
    // A touch that names no lane, neither directly nor through aux, has nothing to print. Only the
    // configuration tested here lets it pass, and there it becomes a line with time and run alone.
    if (config != SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI && lane == 0 && aux == 0)
        return;
    if (!program->isPrintSkippedTimes && (flag & SKIPPED))
        return;
    // From here on lane is the index into the trial's lanes. A touch passed with lane 0 and aux 5
    // is printed as lane 5.
    if (lane == 0 && aux != 0)
        lane = uint(aux);
    // A lane outside the pool has no line of its own.
    if (lane != 0 && !isValidLane(int(lane)))
        return;
    // Computed before the lock and outside the try block, so a start or touch without a time
    // throws to the caller. The ranking job catches that for each trial.
    const qint64 startTicks = ticksOf(t.startEvent);
    const qint64 net = roundedDifference(ticksOf(event), startTicks);

    // Held until the method returns, so the lines of one touch stay together. The ranking job,
    // printing a block, already holds this mutex in the same thread when it calls here: the mutex
    // has to be recursive.
    const QMutexLocker printing(&printer->mutex);
    try {
        const qint64 channel = event->getLogicalChannel();
        // The stop channel is no lap number. In a trial of 8 laps, channel 65535 prints as lap 8,
        // while channel 3 prints as lap 3.
        const uint lap = channel == STOP_CHANNEL ? uint(t.totalLaps) : uint(channel);
        // The side picks the slot for the lane's recorded lap and for its last touchpad and manual
        // events, so all three must be read with the same index.
        const int side = SwimmingLaneRanking::lapSide(t.totalLaps, uint(channel), isTwoSides());
        const SwimmingLane entry = t.lanes.at(std::size_t(lane));
        // Only for the paper: the program maps the lane index to the number shown. Table access
        // keeps using lane.
        const uint laneValue = program->getValueFromLaneNumber(lane);
        const QString time = printedTime(net, false);
        // The lane's rank counts only for the lap last recorded on this side. A touch of another
        // lap gets "--" in place of a rank.
        const bool currentLap = entry.touchpadLap.at(std::size_t(side)) == lap;
        const auto print = [this](const QString &text) { printer->printText(LINE_MODE, ATTRIBUTE, text, false); };
        // The rank digit, blank when the holder printed the same one last.
        const auto printRankDigit = [&] {
            // With the holder starting at 0, digits 1, 2, 2, 3 print as 1, 2, blank, 3, and an
            // unranked lane (digit 0) at the top also prints blank. Without a holder each line
            // shows its digit.
            const uint digit = rankDigit(entry.rank);
            if (lastRank && *lastRank == digit) {
                print(QStringLiteral("  "));
            } else {
                print(QString::asprintf("%2u", digit));
                if (lastRank)
                    *lastRank = digit;
            }
        };
        const QString runColumn = isRankingPrintout ? QString() : QString::asprintf("  %3lld", event->getRun());

        // Rowing prints a single line and returns, without source label, backup or difference. The
        // order of the tests matters: a touch without lane comes first, as its lane and lap
        // columns would mean nothing. Its nine blanks equal the three characters of a mark plus
        // the six of numbers().
        if (program->isRowing()) {
            if (config == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI && aux == 0)
                print(QStringLiteral("         %1  %2\r\n").arg(time).arg(event->getRun(), 3));
            else if (flag & SKIPPED)
                print(QStringLiteral("SK ") + numbers(laneValue, lap) + time + runColumn + QStringLiteral("\r\n"));
            else if (!currentLap)
                print(QStringLiteral("-- ") + numbers(laneValue, lap) + time + runColumn + QStringLiteral("\r\n"));
            else if (entry.rank > NOT_RANKED)
                print(QStringLiteral("RR ") + numbers(laneValue, lap) + time + runColumn + QStringLiteral("\r\n"));
            else {
                printRankDigit();
                print(numbers(laneValue, lap) + time + runColumn + QStringLiteral("\r\n"));
            }
            return;
        }

        QString label;
        const bool manual = flag & SWIMMING_MANUAL;
        // The first match wins. Automatic and manual together must be tested before automatic
        // alone, or a backup would read as "Aut". A ranking printout can show only the BkA, Aut
        // and Key labels; the branch that clears the label stops the rest.
        if ((flag & SKIPPED) && !manual && !isRankingPrintout)
            label = tr("Skp", "Skipped");
        else if ((flag & SWIMMING_AUTO) && manual)
            label = tr("BkA", "Backup Automatic");
        else if (flag & SWIMMING_AUTO)
            label = tr("Aut", "Automatic");
        else if (flag & KEYB)
            label = tr("Key", "Keyboard");
        else if (isRankingPrintout)
            label.clear();
        else if (manual && isThreeManual(config))
            label = (flag & SKIPPED) ? tr("Skp", "Skipped") : tr("R1");
        else if (manual)
            label = (flag & SKIPPED) ? tr("Skb", "Skipped backup") : tr("Bck", "Backup");
        else if (flag & SWIMMING_3_MANUAL)
            label = tr("R3");
        else if (isThreeManual(config))
            label = tr("R2");
        // The separating blank goes in only with a label, so a line without one ends right after
        // its time.
        if (!label.isEmpty())
            label.prepend(QLatin1Char(' '));

        // A touch that is not manual always gets its line. A manual one gets it only when manual
        // times are switched on, the configuration is automatic and the touch is no automatic
        // backup.
        if (!manual) {
            if (withName)
                printer->printAthleteName(entry.bibNumber, uint(event->getRun()), 2);
            if (!(flag & SKIPPED) && currentLap) {
                if (entry.rank > NOT_RANKED) {
                    // Time and label go in through one arg call, so nothing inside the time text
                    // can be taken for a place marker.
                    print(tr("RR %1 %2 %3%4").arg(laneValue, 2).arg(lap, 2).arg(time, label) + QStringLiteral("\r\n"));
                } else {
                    printRankDigit();
                    print(QLatin1Char(' ') + numbers(laneValue, lap) + time + label + QStringLiteral("\r\n"));
                }
            } else {
                print(QStringLiteral("-- ") + numbers(laneValue, lap) + time + label + QStringLiteral("\r\n"));
            }
        } else if (program->isPrintManualTime && !(flag & SWIMMING_AUTO) && isAutomatic(config)) {
            print(QStringLiteral("-- ") + numbers(laneValue, lap) + time + label + QStringLiteral("\r\n"));
        }

        if (type == SWEnum::STAMPA_CLASS_MANUALI)
            return;

        const EventPtr &lastTouch = entry.lastTouchpadEvent.at(std::size_t(side));
        const EventPtr &lastManual = entry.lastManualEvent.at(std::size_t(side));
        // Differences below subtract two nets that are already rounded, not raw ticks.
        const auto netOf = [&](const EventPtr &e) { return roundedDifference(ticksOf(e), startTicks); };
        if (!isRankingPrintout) {
            // Outside a ranking printout only a difference line can follow, and it needs a pair:
            // one touchpad event and one manual event of the same lane and lap.
            if (!program->isPrintTimeDifference || (flag & (SWIMMING_AUTO | SKIPPED)) || !isAutomatic(config))
                return;
            EventPtr touch;
            EventPtr manualTouch;
            const auto same = [](const EventPtr &a, const EventPtr &b) {
                // Compares event ids, so two objects holding the same event count as one. A null
                // on either side is never the same.
                return a && b && a->getidEvent() == b->getidEvent();
            };
            // When the event is one of the lane's latest two, the other of the two is its partner,
            // provided both carry the same logical channel. If the partner has not come yet,
            // nothing is printed now.
            if (same(event, lastTouch) || same(event, lastManual)) {
                if (!lastTouch || !lastManual || lastTouch->getLogicalChannel() != lastManual->getLogicalChannel())
                    return;
                touch = lastTouch;
                manualTouch = lastManual;
            } else if (eventsModel) {
                // For an older event, such as on a reprint, the partner is searched backwards from
                // it. A manual event looks for a touch and a touch for a manual event, which is
                // why the manual flag moves between the last two arguments.
                const EventPtr other =
                    manual ? eventsModel->findPrevious(QVariant(), 0, 0, 0, event, 0, UNUSABLE | SWIMMING_MANUAL)
                           : eventsModel->findPrevious(QVariant(), 0, 0, 0, event, SWIMMING_MANUAL, UNUSABLE);
                touch = manual ? other : event;
                manualTouch = manual ? event : other;
            }
            if (!touch || !manualTouch || (touch->getFlag() & UNUSABLE) || (manualTouch->getFlag() & UNUSABLE))
                return;
            const EventPtr &earlier = same(event, touch) ? manualTouch : touch;
            // The difference is printed once, with the later row of the pair. With the touch in
            // row 40 and the manual event in row 41, the line comes with row 41; printing row 40
            // again gives none.
            if (event->getRowIndex() <= earlier->getRowIndex())
                return;
            // Manual minus touch: nets of 6130 and 6100 ticks give 30, and the sign is negative
            // when the manual time came first.
            const qint64 difference = netOf(manualTouch) - netOf(touch);
            print(QStringLiteral("-- ") + numbers(laneValue, lap) + printedTime(difference, true) + QLatin1Char(' ')
                  + tr("Dif", "Difference") + QStringLiteral("\r\n"));
            return;
        }
        // The null tests stand before the flag and channel tests that dereference the two events.
        // Different channels mean the backup belongs to another lap and would be listed under the
        // wrong result.
        if (!program->isPrintComplete || (flag & UNUSABLE) || !isAutomatic(config) || !lastTouch || !lastManual
            || (lastManual->getFlag() & UNUSABLE) || lastManual->getLogicalChannel() != lastTouch->getLogicalChannel())
            return;
        // Nine blanks put the backup time under the result time: two for the rank, one separator,
        // six for lane and lap.
        print(QStringLiteral("         ") + printedTime(netOf(lastManual), false) + QLatin1Char(' ')
              + tr("Bck", "Backup") + QStringLiteral("\r\n"));
        if (program->isPrintTimeDifference)
            print(QStringLiteral("         ") + printedTime(netOf(lastManual) - netOf(lastTouch), true)
                  + QLatin1Char(' ') + tr("Dif", "Difference") + QStringLiteral("\r\n"));
    } catch (const std::exception &e) {
        // A failure ends only the rest of this touch's lines. Those already sent to the printer
        // stay, and the caller goes on.
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SwimmingThread::printResults", __FILE__,
                                           __LINE__);
    }
}

// An unknown code gives an empty text, as in styleName and sexName. The header then prints the
// label without a name; code 0 is left out by the header before it gets here.
QString SwimmingThread::phaseName(int event)
{
    switch (event) {
    case 1: return tr("Qualifications");
    case 2: return tr("Eights");
    case 3: return tr("Quarters");
    case 4: return tr("Semifinals");
    case 5: return tr("Finals");
    case 6: return tr("Series");
    default: return QString();
    }
}

QString SwimmingThread::styleName(int style)
{
    switch (style) {
    case 1: return tr("Crawl");
    case 2: return tr("Frog");
    case 3: return tr("Backstroke");
    case 4: return tr("Butterfly");
    case 5: return tr("Dolphin");
    case 6: return tr("Mix");
    case 7: return tr("C1");
    case 8: return tr("C2");
    case 9: return tr("C4");
    case 10: return tr("K1");
    case 11: return tr("K2");
    case 12: return tr("K4");
    default: return QString();
    }
}

QString SwimmingThread::sexName(int sex)
{
    switch (sex) {
    case 1: return tr("Men");
    case 2: return tr("Woman");
    case 3: return tr("Mix");
    default: return QString();
    }
}

void SwimmingThread::printHeatHeader(int mode, int run)
{
    if (!isValidRun(run))
        return;
    // The length may be computed and stored by the program: before the lock.
    const uint length = program ? program->getLength(uint(run)) : uint(trial(run).length);
    printHeatHeaderOf(mode, run, trial(run), length);
}

// Takes the trial and its length as arguments, so the ranking job can print the header from its
// own copy. Mode 3 drops the race and heat lines, mode 4 prints the details even with the header
// setting off, and modes 1 and 4 add the rearm time.
void SwimmingThread::printHeatHeaderOf(int mode, int run, const SwimmingTrial &t, uint length)
{
    if (!printer)
        return;
    const auto print = [this](const QString &text) { printer->printText(LINE_MODE, ATTRIBUTE, text, false); };
    const auto value = [&](const QString &label, qint64 number) {
        print(label + QLatin1Char(':'));
        // Left aligned in three columns: 7 prints as "7" and two blanks.
        print(QString::asprintf("%-3u\r\n", uint(number)));
    };
    const QMutexLocker printing(&printer->mutex);
    if (mode != 3) {
        printer->printLineFeed(1);
        value(tr("Race"), run);
        value(tr("Heat"), t.heat);
    }
    if ((program && program->isPrintHeader) || mode == 4) {
        print(tr("Date") + QLatin1Char(':'));
        // Without a usable start, that is with none, one without a time or an annulled one, the
        // header shows the current date.
        const bool started = t.startEvent && t.startEvent->getTicks() && !(t.startEvent->getFlag() & ANN);
        printer->printDate(LINE_MODE, ATTRIBUTE, started ? *t.startEvent->getTicks() : DateTime::getDateTime(), true);
        if (t.event != 0) {
            print(tr("Phase") + QLatin1Char(':'));
            const QString name = phaseName(int(t.event));
            if (!name.isEmpty())
                print(name + QStringLiteral("\r\n"));
        }
        if (t.style != 0) {
            print(tr("Style") + QLatin1Char(':'));
            const QString name = styleName(int(t.style));
            if (!name.isEmpty())
                print(name);
            printer->printEmptyLines(1);
        }
        if (t.sex != 0) {
            print(tr("Sex") + QLatin1Char(':'));
            const QString name = sexName(int(t.sex));
            if (!name.isEmpty())
                print(name);
            printer->printEmptyLines(1);
        }
        value(tr("Distance[m]"), length);
        value(tr("Lap"), t.totalLaps);
        if (mode == 1 || mode == 4)
            value(tr("Rearm"), t.rearmTime);
    }
    printer->printLineFeed(1);
}

// The ranking job passes true only for the heat type, whose rows end in a fourth number. The
// rowing configuration tested below gets that column in either case.
void SwimmingThread::printTableHeader(bool withLastColumn)
{
    if (!printer)
        return;
    const auto print = [this](const QString &text) { printer->printText(LINE_MODE, ATTRIBUTE, text, false); };
    const int config = configurationCode();
    const QMutexLocker printing(&printer->mutex);
    print(tr(" Rank      ") + QStringLiteral("\r\n"));
    print(tr(" |  Lane   ") + QStringLiteral("\r\n"));
    print(tr(" |  |  Lap   Time ") + QStringLiteral("\r\n"));
    if (!withLastColumn && config != SWEnum::CONFIGURAZIONE_CANOTTAGGIO) {
        print(QStringLiteral(" |  |  |     |\r\n"));
        print(QStringLiteral(" V  V  V     V\r\n"));
        return;
    }
    // Must agree with the value the ranking job puts in the last column: the bib number when bib
    // numbers are in use, otherwise the run.
    const bool numbered = program && program->isUsingBibNumbers && config != SWEnum::CONFIGURAZIONE_CANOTTAGGIO;
    print((numbered ? tr(" |  |  |     |     Num") : tr(" |  |  |     |     Race")) + QStringLiteral("\r\n"));
    print(QStringLiteral(" |  |  |     |       |\r\n"));
    print(QStringLiteral(" V  V  V     V       V\r\n"));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
