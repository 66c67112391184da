// Result lines for the partners that show times: the DC4 result record with
// its gap records (every protocol but the ALGE ones), and the ALGE result and
// tick lines.

#include "links/serial.h"
#include "links/serialprogram.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "links/serialboard.h"
#include "links/serialfields.h"
#include "models/rankingslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using SerialFields::formatted;

namespace {

constexpr char DC4 = 0x14;
// Ranks from 1000 up no longer fit the three-digit column and go out as "+++".
constexpr uint RANK_LIMIT = 1000;
// The day column is one character wide, so ten days or more go out as "+".
constexpr qint64 DAY_DIGIT_LIMIT = 10;
// Upper end of the channel range that begins at QLAP2 and that the ALGE result line shows with the
// letter 'B'.
constexpr uint LAST_LAP_CHANNEL = 61440;
// Every port: the ALGE result line goes to all of them.
constexpr int ALL_PORTS = SerialEnum::SERIAL_CHANNEL_ALL;
// Ports whose own tick setting decides whether, and in the ALGE tick lines also how, they show a
// time.
constexpr int SETTING_PORTS[] = {SerialEnum::SER_PCA, SerialEnum::SER_PCB, SerialEnum::SER_USB, SerialEnum::SERVER_TCP,
                                 SerialEnum::BLUETOOTH};

// An absent gap stays absent instead of turning into 0, so writeGapRecords leaves its record out
// rather than reporting a gap of zero.
boost::optional<qint64> ticksOf(const boost::optional<double> &seconds)
{
    if (!seconds)
        return boost::none;
    return Utils::secondsToTicks(seconds);
}

} // namespace

// Writes the line through writeResultLines and, where the program supplies net time events, may
// follow it with a second line that carries the net time. The second line depends on the first: if
// nothing was written, the method ends there.
void Serial::serialOutResult(const SerialResultLine &line, const QString &type, const QString &gapSelector,
                             char track, bool force, bool shortBib)
{
    RunningRace *race = m_runningRace;
    EntityPtr<Event> lastEvent;
    EntityPtr<Event> currentEvent;
    bool repeatsNetTime = false;
    // netTimeEvents fills both events. They are looked at further down only when it returned true.
    if (const ProgramHold program = race ? race->program() : nullptr)
        repeatsNetTime = program->netTimeEvents(lastEvent, currentEvent);
    // An empty type becomes a blank, because at(0) must not be called on an empty string.
    const QChar letter = type.isEmpty() ? QLatin1Char(' ') : type.at(0);
    if (!writeResultLines(line, letter, type, gapSelector, track, force, shortBib) || !repeatsNetTime)
        return;

    // The net time of the stop in hand, once more, as an 'a' line.
    const RunningDisplayboard *board = race->displayboard;
    if (!board || !SerialBoard::installed().sendsNetTime(*board) || !currentEvent || !lastEvent
        || currentEvent->getLogicalChannel() != Vek3Enum::QSTOP || !currentEvent->getTicks() || !lastEvent->getTicks())
        return;
    // The auxiliary ticks count as 0 when absent. With a stop at 900000, auxiliary ticks of 20000
    // and a last event at 500000, the net time is 380000.
    qint64 netTime = *currentEvent->getTicks() - currentEvent->getTicksAux().value_or(0) - *lastEvent->getTicks();
    DateTime::roundTicks(netTime, race->timePrecisionStep(), race->timeRoundingThreshold());
    // The copy keeps bib, rank, run, lap and gaps, so the two lines differ in time and letter
    // only.
    SerialResultLine net = line;
    net.time = netTime;
    // Forced, so that neither the forced-only check nor a whole-second port with non-zero tenths
    // holds the net line back when the caller did not force the first one.
    writeResultLines(net, QLatin1Char('a'), QStringLiteral("a"), gapSelector, track, true, shortBib);
}

// Returns true once a line has been handed to the output, which serialOutResult needs to know
// before it repeats the net time. The day and rank texts are prepared first. An ALGE protocol then
// returns from its own branch, so the DC4 record and the gap records below it belong to the other
// protocols.
bool Serial::writeResultLines(const SerialResultLine &line, QChar letter, const QString &type,
                              const QString &gapSelector, char track, bool force, bool shortBib)
{
    const RunningRace *race = m_runningRace;
    const SerialProgram &answers = SerialProgram::of(race);
    const bool twoLanes = answers.namesTrack();
    // Only the two-lane races write a line without a time: their day text is
    // the track.
    if (!line.time && !twoLanes)
        return false;
    // A two-lane line without a time goes on as time 0.
    const qint64 time = line.time.value_or(0);
    TimeFields t;
    DateTime::ticksToTimeFields(time, t, 0);
    QByteArray dayText;
    if (twoLanes) {
        // The track takes the column that otherwise shows the days or the minus sign. A negative
        // time is therefore told by the letter: 'T' becomes 'S' and 't' becomes 's'.
        dayText = QByteArray(1, track);
        if (time < 0 && letter == QLatin1Char('T'))
            letter = QLatin1Char('S');
        else if (time < 0 && letter == QLatin1Char('t'))
            letter = QLatin1Char('s');
    } else if (time < 0) {
        dayText = "-";
    } else {
        // Three days and some hours give "3", ten days give "+".
        const qint64 days = time / DateTime::QH24;
        dayText = days < DAY_DIGIT_LIMIT ? formatted("%01lld", static_cast<long long>(days)) : QByteArray("+");
    }
    const RankingsListModelEx *rankings = m_rankingsModel;
    QByteArray rankText = "---";
    // The dashes stay when there is no rankings model, the ranking is not valid or the line has no
    // rank. Rank 7 gives "007".
    if (rankings && rankings->isRankingValid() && line.rank)
        rankText = *line.rank < RANK_LIMIT ? formatted("%03u", *line.rank) : QByteArray("+++");
    if (answers.sendsResultLinesOnlyForced() && !force)
        return false;

    const uint bib = line.bib.value_or(0);
    if (isAlgeProtocol(outputProtocol)) {
        // For these two letters the channel picks the letter that is sent, not the letter passed
        // in. The type matters at the stop only, where exactly "b" gives 'D' and anything else
        // 'C'. A line without a channel, or with one outside these cases, is not written.
        if (letter == QLatin1Char('a') || letter == QLatin1Char('b')) {
            const uint channel = line.logicalChannel.value_or(0);
            char algeLetter = 0;
            if (!line.logicalChannel)
                return false;
            if (channel == Vek3Enum::QLAP1)
                algeLetter = 'A';
            else if (channel >= Vek3Enum::QLAP2 && channel <= LAST_LAP_CHANNEL)
                algeLetter = 'B';
            else if (channel == Vek3Enum::QSTOP)
                algeLetter = type == QLatin1String("b") ? 'D' : 'C';
            else
                return false;
            // Picks the format: three fraction digits directly before the rank, or two digits and
            // a blank. Both take the same width, so the rank stays in its column.
            bool thousandths = false;
            const uint fraction =
                SerialFields::algeFraction(t.tenThousandths, race ? race->timePrecision() : 0, thousandths);
            const uint rank = line.rank.value_or(0);
            // Without hours, three more blanks stand in for the hour digits and their colon, which
            // keeps minutes and seconds in place.
            if (t.hours == 0)
                serial_out(ALL_PORTS, 0,
                           thousandths ? "%03.3u%c       %2u:%02.2u.%03.3u%02.2u\r"
                                       : "%03.3u%c       %2u:%02.2u.%02.2u %02.2u\r",
                           bib, algeLetter, t.minutes, t.seconds, fraction, rank);
            else
                serial_out(ALL_PORTS, 0,
                           thousandths ? "%03.3u%c    %2u:%02.2u:%02.2u.%03.3u%02.2u\r"
                                       : "%03.3u%c    %2u:%02.2u:%02.2u.%02.2u %02.2u\r",
                           bib, algeLetter, t.hours, t.minutes, t.seconds, fraction, rank);
            return true;
        }
        if (letter == QLatin1Char('A') || letter == QLatin1Char('B')) {
            bool written = false;
            // Cut, not rounded: 7350 gives 7.
            const uint tenths = t.tenThousandths / 1000;
            // Each port gets the form its own tick setting asks for, so one call can send whole
            // seconds to one port and tenths to another. A port with any other setting is passed
            // over, and the result is true if at least one port was served.
            for (const int port : SETTING_PORTS) {
                const int mask = serialTypeToChannelMask(port);
                const int tickType = serialTickType.value(port);
                if (tickType == SerialEnum::SER_TICK_SEC && t.hours == 0)
                    serial_out(mask, 0, "%03.3u.       %2u:%02.2u      \r", bib, t.minutes, t.seconds);
                else if (tickType == SerialEnum::SER_TICK_SEC)
                    serial_out(mask, 0, "%03.3u.    %2u:%02.2u:%02.2u      \r", bib, t.hours, t.minutes, t.seconds);
                else if (tickType == SerialEnum::SER_TICK_DEC && t.hours == 0)
                    serial_out(mask, 0, "%03.3u.       %2u:%02.2u.%1u    \r", bib, t.minutes, t.seconds, tenths);
                else if (tickType == SerialEnum::SER_TICK_DEC)
                    serial_out(mask, 0, "%03.3u.    %2u:%02.2u:%02.2u.%1u    \r", bib, t.hours, t.minutes, t.seconds,
                               tenths);
                else
                    continue;
                written = true;
            }
            return written;
        }
        return false;
    }

    // A port with whole-second ticks shows a time only when its tenths are 0,
    // unless the line is forced.
    const bool tenthsZero = t.tenThousandths / 1000 == 0;
    // The DC4 record is the same for every port, so the ports are gathered in one mask and the
    // bytes are built once.
    int mask = 0;
    for (const int port : SETTING_PORTS) {
        const int tickType = serialTickType.value(port);
        if (tickType == SerialEnum::SER_TICK_DEC || (tickType == SerialEnum::SER_TICK_SEC && (force || tenthsZero)))
            mask |= serialTypeToChannelMask(port);
    }
    if (mask == 0)
        return false;
    const QByteArray letterText = QString(letter).toLatin1();
    const uint run = line.run.value_or(0);
    const uint lap = line.lap.value_or(0);
    QByteArray bytes(1, DC4);
    // The time takes six digits either way: 1:02:03 is 003723 as seconds of the day and 010203 as
    // hours, minutes and seconds. The short bib has two more blanks and two digits fewer, so the
    // columns after it do not move.
    if (race && race->isOnlySeconds())
        bytes += formatted(shortBib ? "    %03.3u%1.1s%06.6u%04.4u%1.1s%03.3u%03.3u%3.3s  \r\n"
                                    : "  %05.5u%1.1s%06.6u%04.4u%1.1s%03.3u%03.3u%3.3s  \r\n",
                           bib, letterText.constData(), SerialFields::secondsOfDay(t), t.tenThousandths,
                           dayText.constData(), run, lap, rankText.constData());
    else
        bytes += formatted(shortBib ? "    %03.3u%1.1s%02.2u%02.2u%02.2u%04.4u%1.1s%03.3u%03.3u%3.3s  \r\n"
                                    : "  %05.5u%1.1s%02.2u%02.2u%02.2u%04.4u%1.1s%03.3u%03.3u%3.3s  \r\n",
                           bib, letterText.constData(), t.hours, t.minutes, t.seconds, t.tenThousandths,
                           dayText.constData(), run, lap, rankText.constData());
    writeBytes(mask, bytes);

    if (gapSelector == QLatin1String("p") || gapSelector == QLatin1String("P")) {
        // A MODEM_OUT partner at 9600 baud or less has no time for more than
        // the first gap between two tenths.
        bool slowModemPort = false;
        // One slow MODEM_OUT port among these two cuts the further gaps for the whole mask,
        // because the gap records go to all its ports together. The comparison relies on the speed
        // values rising with the speed.
        for (const int port : {SerialEnum::SER_PCA, SerialEnum::SER_PCB}) {
            slowModemPort = slowModemPort
                || (serialDataType.value(port) == SerialEnum::MODEM_OUT
                    && serialSpeed.value(port) <= SerialEnum::SER_SPEED_9600);
        }
        // With a slow port and no force, a time of 12.0 s still gets all its gaps, while 12.3 s
        // gets the first one only.
        writeGapRecords(mask, line, gapSelector.at(0), !(slowModemPort && !force && !tenthsZero), rankText);
    }
    return true;
}

// Sends up to four gap records, in the order p, k, x, j, to the ports that got the result record.
// The selector's case sets the case of the record letters, and an absent gap is skipped without a
// placeholder.
void Serial::writeGapRecords(int channelMask, const SerialResultLine &line, QChar selector, bool withFurtherGaps,
                             const QByteArray &rankText)
{
    const bool upper = selector == QLatin1Char('P');
    const uint bib = line.bib.value_or(0);
    const uint run = line.run.value_or(0);
    const uint lap = line.lap.value_or(0);
    // The column that shows the days in a result record holds the sign of the gap here. With
    // alwaysPlus, as for the x record, it is "+" whatever the sign.
    const auto write = [&](char letter, const boost::optional<qint64> &gap, bool alwaysPlus) {
        if (!gap)
            return;
        TimeFields t;
        DateTime::ticksToTimeFields(*gap, t, 0);
        const char letterText[] = {letter, 0};
        QByteArray bytes(1, DC4);
        // Gaps go out as seconds of the day with a five-digit bib, whatever isOnlySeconds or the
        // short bib chose for the result record.
        bytes += formatted("  %05.5u%1.1s%06.6u%04.4u%1.1s%03.3u%03.3u%3.3s  \r\n", bib, letterText,
                           SerialFields::secondsOfDay(t), t.tenThousandths, *gap < 0 && !alwaysPlus ? "-" : "+", run,
                           lap, rankText.constData());
        writeBytes(channelMask, bytes);
    };
    write(upper ? 'P' : 'p', ticksOf(line.extra1), false);
    if (!withFurtherGaps)
        return;
    write(upper ? 'K' : 'k', line.extraTime, false);
    write(upper ? 'X' : 'x', ticksOf(line.extra3), true);
    write(upper ? 'J' : 'j', ticksOf(line.extra2), false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
