// The timing records of the seven output protocols, byte by byte: the
// on-line record and its query-reply twin, the radio-modem relay, the ALGE,
// ALGE TIMY and ALGE 8001 lines and the MODEM_OUT hex record. Numeric fields
// are zero-padded minimum widths: a larger value widens its field.

#include "links/serial.h"

#include "entities/modemenum.h"
#include "entities/vek3enum.h"
#include "links/modem.h"
#include "links/serialfields.h"
#include "links/serialprogram.h"
#include "models/eventslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QtMath>

#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The fields of one record, worked out once for every form it is written in.
struct Serial::Record
{
    uint bib = 0;
    // 0 when the caller gave no group; a program that records lanes puts the bib's lane here
    // instead.
    uint group = 0;
    uint run = 0;
    // The channel code field, at most three bytes.
    QByteArray code;
    int logicalChannel = 0;
    // The channel as written: mapped to three digits or as it is.
    uint writtenChannel = 0;
    bool threeDigitChannel = false;
    // Picks the payload layout; with the ALGE protocols it also decides whether a line is written
    // at all.
    char kind = '0';
    qint64 ticks = 0;
    // The measurement for kinds such as '4', '6' or 'W'; the kinds that print a time leave it
    // unused.
    double value = 0;
    QString text;
    TimeFields time;
    DateFields date;
    // -1 for negative ticks, otherwise 0; payload prints it as the signed field behind the time.
    int dayOffset = 0;
    // Printed by the ALGE and ALGE TIMY lines; the other forms have no place for it.
    int rank = 0;
};

using SerialFields::formatted;

namespace {

// The first byte tells the forms apart: DLE starts an on-line record, DC2 a query reply and ETB a
// radio-modem record, while EM and ETX enclose the MODEM_OUT hex record.
constexpr char DLE = 0x10;
constexpr char DC2 = 0x12;
constexpr char ETB = 0x17;
constexpr char EM = 0x19;
constexpr char ETX = 0x03;
constexpr int CHANNEL_STOP_3 = 255;
constexpr int CHANNEL_LAP_GENERIC_3 = 250;
constexpr int CHANNEL_MISSED_GATE = 65521;
constexpr int CHANNEL_MISSED_GATE_3 = 247;
constexpr int HIGHEST_3_DIGIT_CHANNEL = 240;
// The largest number that fits four digits; the TIMY and 8001 lines hold both bib and rank to it.
constexpr uint ALGE_BIB_LIMIT = 9999;
constexpr int TIMY_LAST_LAP = 7;
constexpr int ALGE_8001_LAST_LAP = 8;
// Keeps a measured value inside the seven characters of %07.3f: 999.0 gives "999.000", while 1000
// would take eight and shift the fields behind it.
constexpr double MEASURED_VALUE_LIMIT = 999.0;

bool isOneOf(char kind, const char *kinds)
{
    // strchr also finds the terminating null, so without the first test a kind of 0 would count as
    // a member of every list.
    return kind != 0 && std::strchr(kinds, kind) != nullptr;
}

} // namespace

char Serial::programTypeLetter() const
{
    static const char LETTERS[] = "SGBPINTORV";
    const RunningRace *race = m_runningRace;
    const int type = race ? race->programType() : RunningRace::NO_PROGRAM;
    // sizeof counts the terminating null, hence the - 1: types 0 to 9 have a letter, and any other
    // type, or no race, gives a space so that the column stays filled.
    return type >= 0 && type < int(sizeof LETTERS) - 1 ? LETTERS[type] : ' ';
}

int Serial::modemPortMask() const
{
    const Modem *modem = m_modem;
    // Without a modem the mask is 0, and withoutModemPort then returns its argument unchanged.
    return modem ? Modem::modemChannelMask(modem->getModemSerialType()) : 0;
}

int Serial::withoutModemPort(int channelMask) const
{
    return channelMask & ~modemPortMask();
}

// Hands out the current counter value and moves the counter on in one atomic step, so two threads
// writing records cannot get the same number. After MAX_RECORD_NUMBER the count starts again at 0.
int Serial::takeRecordNumber()
{
    int current = serialCounter.load();
    // A failed exchange reloads current with the value another thread stored, so the next try
    // computes its successor from fresh data.
    while (!serialCounter.compare_exchange_weak(current, current >= MAX_RECORD_NUMBER ? 0 : current + 1)) {
    }
    return current;
}

// Maps a logical channel to a number of at most three digits, or to none when it has no such form;
// makeRecord then drops the whole record. The special channels are matched before the limit test,
// because a code such as 65521 would fail it.
boost::optional<int> Serial::threeDigitChannel(int logicalChannel) const
{
    switch (logicalChannel) {
    case Vek3Enum::QSTOP:
        return CHANNEL_STOP_3;
    case Vek3Enum::QLAP_GENERIC:
        return CHANNEL_LAP_GENERIC_3;
    case CHANNEL_MISSED_GATE:
        return CHANNEL_MISSED_GATE_3;
    // The auxiliary channel is written like a stop, as 255, if the running program handles bibs in
    // aux 2; otherwise it has no three-digit form.
    case Vek3Enum::QAUX: {
        const RunningRace *race = m_runningRace;
        const ProgramHold program = race ? race->program() : nullptr;
        if (program && program->handlesBibInAux2())
            return CHANNEL_STOP_3;
        return boost::none;
    }
    default:
        // 240 still goes through as it is; 241 is refused.
        if (logicalChannel > HIGHEST_3_DIGIT_CHANNEL)
            return boost::none;
        return logicalChannel;
    }
}

QByteArray Serial::channelCodeField(int physicalChannel) const
{
    // A program that names tracks gets the physical channel as a number, so 5 becomes "005";
    // otherwise the field holds the first three bytes of the channel's code.
    const RunningRace *race = m_runningRace;
    if (SerialProgram::of(race).namesTrack())
        return formatted("%3.3u", uint(physicalChannel));
    return channelCode(physicalChannel).toUtf8().left(3);
}

bool Serial::isDroppedWithoutBib(int bibNumber) const
{
    const RunningRace *race = m_runningRace;
    // Bib 0 means no bib. Without a race there is no program to ask, so the event is kept.
    if (bibNumber != 0 || !race)
        return false;
    const ProgramHold program = race->program();
    return program && program->sendsOnlyEventsWithBib();
}

// Works out the fields shared by all the forms and returns none when the record must not be sent:
// its channel has no three-digit form, or the lane program marks the bib as not present. run is
// the run written in the record, heatRun the run whose lanes are looked up; the on-line path
// passes the race's current run for it, the query path the record's own run.
boost::optional<Serial::Record> Serial::makeRecord(qint64 ticks, double value, int bibNumber,
                                                   const boost::optional<int> &group, int run, int physicalChannel,
                                                   int logicalChannel, char kind, int heatRun) const
{
    Record record;
    record.bib = uint(bibNumber);
    record.run = uint(run);
    record.kind = kind;
    record.ticks = ticks;
    record.value = value;
    record.logicalChannel = logicalChannel;
    const int protocol = outputProtocol;
    // These two protocols have a three-digit channel column, so the mapping is done here and can
    // still reject the record; the others write the logical channel in five digits.
    record.threeDigitChannel =
        protocol == SerialEnum::TESSARO_VEK2_PROTOCOL || protocol == SerialEnum::FINISHLYNX_PROTOCOL;
    int written = logicalChannel;
    if (record.threeDigitChannel) {
        const boost::optional<int> mapped = threeDigitChannel(logicalChannel);
        if (!mapped)
            return boost::none;
        written = *mapped;
    }

    boost::optional<int> groupField = group;
    const RunningRace *race = m_runningRace;
    const ProgramHold program = race ? race->program() : nullptr;
    if (program && program->recordsLanes()) {
        int lane = 0;
        bool present = true;
        // A bib that has a lane in this run but is marked not present there sends nothing. Run 0
        // and bib 0 skip the test, as they name no entry to look up.
        if (run != 0 && bibNumber != 0 && program->laneOfBib(run, uint(bibNumber), lane, present) && !present)
            return boost::none;
        const bool found = program->laneOfBib(heatRun, uint(bibNumber), lane, present);
        // The lane takes the place of the caller's group; without a lane the given group stays.
        if (found)
            groupField = lane;
        // FinishLynx gets the lane as its channel, or 0 if the bib has none. A channel already
        // written as 0 is left alone.
        if (protocol == SerialEnum::FINISHLYNX_PROTOCOL && written != 0)
            written = found ? lane : 0;
    }
    record.group = uint(groupField.value_or(0));
    record.writtenChannel = uint(written);
    record.code = channelCodeField(physicalChannel);
    DateTime::ticksToTimeFields(ticks, record.time, 0);
    DateTime::ticksToDate(ticks, record.date);
    record.dayOffset = ticks < 0 ? -1 : 0;
    return record;
}

// Sends one live event. The modem's port is dealt with first and then removed from the mask, and
// the ports that remain get either an ALGE line or the on-line record, depending on the protocol.
void Serial::serialOutRecord(int channelMask, qint64 ticks, double value, int bibNumber,
                             const boost::optional<int> &group, int run, int physicalChannel, int logicalChannel,
                             char kind, const boost::optional<int> &recordNumber, int rank, const QString &text)
{
    const RunningRace *race = m_runningRace;
    // Programs that number records themselves set the counter before the bib test, so even a
    // dropped record moves it. takeRecordNumber later returns exactly this value.
    if (SerialProgram::of(race).numbersRecordsByOwnNumber())
        serialCounter = recordNumber.value_or(0);
    if (isDroppedWithoutBib(bibNumber))
        return;
    boost::optional<Record> record = makeRecord(ticks, value, bibNumber, group, run, physicalChannel,
                                                logicalChannel, kind, race ? int(race->currentRun()) : run);
    if (!record)
        return;
    record->rank = rank;
    record->text = text;

    const int protocol = outputProtocol;
    if (protocol == SerialEnum::RADIO_MODEM_PROTOCOL) {
        // Events that came in over the radio modem have its empty code and
        // are not sent back to it.
        if (isOneOf(kind, "0ACFKPQas") && record->code != channelCodeField(Vek3Enum::QRADIO_MODEM_CODE)) {
            const boost::optional<int> mapped = threeDigitChannel(logicalChannel);
            if (!mapped)
                return;
            // The relay uses fewer kinds: 'F' is sent as 'a', and 'K', 'C' and 's' as '0'; the
            // rest keep their letter.
            record->kind = kind == 'F' ? 'a' : (isOneOf(kind, "KCs") ? '0' : kind);
            record->writtenChannel = uint(*mapped);
            writeRadioModemRecord(modemPortMask(), *record);
        }
        // Outside the if above, so events the relay skipped do not reach the modem as on-line
        // records either.
        channelMask = withoutModemPort(channelMask);
    } else {
        const Modem *modem = m_modem;
        // An SMS modem's port takes no timing records, whatever the protocol.
        if (modem && modem->getModemType() == ModemEnum::MODEM_TYPE_SMS)
            channelMask = withoutModemPort(channelMask);
    }
    // The number is taken as the last step, so a record that becomes an ALGE line, or has no port
    // left, uses none up and leaves no gap in the on-line numbering.
    if (channelMask != 0 && !writeAlgeRecord(channelMask, *record))
        writeOnlineRecord(channelMask, *record, takeRecordNumber());
}

// Answers a query with one stored event. It shares makeRecord and the payload with the live
// record, but starts with DC2 and repeats the query's letters and number in place of a record
// number, so the counter is not touched.
void Serial::serialOutScheduledRecord(char queryLetter, uint queryNumber, const SerialPort &port, qint64 ticks,
                                      double value, int bibNumber, const boost::optional<int> &groupIndex, int run,
                                      int physicalChannel, int logicalChannel, char kind, char querySubLetter,
                                      uint replyValue, const char *spare, const QString &text)
{
    Q_UNUSED(spare)
    if (isDroppedWithoutBib(bibNumber))
        return;
    // The request counts groups from 0 and the record from 1, so index 0 is written as 001 and no
    // group as 000.
    const boost::optional<int> group(groupIndex ? *groupIndex + 1 : 0);
    boost::optional<Record> record =
        makeRecord(ticks, value, bibNumber, group, run, physicalChannel, logicalChannel, kind, run);
    if (!record)
        return;
    record->text = text;
    record->rank = int(replyValue);
    // Ticks of 0 stand for no time; default fields replace what the conversion made of 0, which
    // would otherwise be sent as a real time and date.
    if (ticks == 0) {
        record->time = TimeFields();
        record->date = DateFields();
        record->dayOffset = 0;
    }
    const int channelMask = serialTypeToChannelMask(port.type);
    // With an ALGE protocol the reply is a plain ALGE line without the query's number, and nothing
    // more follows.
    if (channelMask == 0 || writeAlgeRecord(channelMask, *record))
        return;
    QByteArray bytes(1, DC2);
    bytes += formatted("R %cF%c%c%05.5u", programTypeLetter(), querySubLetter, queryLetter, queryNumber);
    bytes += fieldsFromBib(*record);
    // Kind 'R' answers with a number: the reply value stands where the payload would be, filled up
    // with spaces.
    if (kind == 'R')
        bytes += formatted("%05.5u               \r\n", replyValue);
    else
        bytes += payload(*record) + "  \r\n";
    writeBytes(channelMask, bytes);
}

// True means that the protocol is one of the ALGE family, not that bytes were sent: the line
// writers skip events they have no form for, and the caller must not fall back to the on-line
// record then.
bool Serial::writeAlgeRecord(int channelMask, const Record &record)
{
    switch (int(outputProtocol)) {
    case SerialEnum::ALGE_PROTOCOL:
        writeAlgeLine(channelMask, record);
        return true;
    case SerialEnum::ALGE_TIMY_PROTOCOL:
    case SerialEnum::ALGE_8001_PROTOCOL:
        writeAlgeTimyOr8001Line(channelMask, record);
        return true;
    default:
        return false;
    }
}

QByteArray Serial::fieldsFromBib(const Record &record) const
{
    // 18 characters with a three-digit channel, 20 with a five-digit one. %3.3s right-aligns a
    // short code and cuts a long one, so the channel stays in its column: bib 12, group 1, run 2,
    // code "ab", channel 255 and kind '0' give "00012001002 ab2550".
    return formatted(record.threeDigitChannel ? "%05.5u%03.3u%03.3u%3.3s%03.3u%c" : "%05.5u%03.3u%03.3u%3.3s%05.5u%c",
                     record.bib, record.group, record.run, record.code.constData(), record.writtenChannel,
                     record.kind);
}

// Lead byte, program letter, six-digit record number, shared fields, payload, two spaces and CR
// LF: 52 bytes with a three-digit channel and 54 with a five-digit one, as long as no field
// outgrows its width.
void Serial::writeOnlineRecord(int channelMask, const Record &record, int recordNumber)
{
    QByteArray bytes(1, DLE);
    bytes += formatted("R  %cO%06.6u", programTypeLetter(), uint(recordNumber));
    bytes += fieldsFromBib(record);
    bytes += payload(record) + "  \r\n";
    writeBytes(channelMask, bytes);
}

void Serial::writeRadioModemRecord(int channelMask, const Record &record)
{
    const TimeFields &t = record.time;
    const DateFields &d = record.date;
    QByteArray bytes(1, ETB);
    // The order differs from fieldsFromBib: the kind comes first, the channel stands before its
    // code, and there is no group. No line end follows; at minimum widths the record is 36 bytes
    // long.
    bytes += formatted("R %c%05.5u%03.3u%3.3s%03u%02.2u%02.2u%02.2u%04.4u%02.2u%02.2u%04.4u", record.kind,
                       record.bib, record.writtenChannel, record.code.constData(), record.run, t.hours, t.minutes,
                       t.seconds, t.tenThousandths, uint(d.day), uint(d.month), uint(d.year));
    writeBytes(channelMask, bytes);
}

// Returns the last data field, laid out by kind. Each layout comes to 18 characters at its minimum
// widths, so the end of the record stays in place whichever kind is sent.
QByteArray Serial::payload(const Record &record) const
{
    const TimeFields &t = record.time;
    const DateFields &d = record.date;
    switch (record.kind) {
    // These kinds carry a time of day and its date: ten digits of time, then day, month and year
    // in eight.
    case '0':
    case 'A':
    case 'C':
    case 'F':
    case 'K':
    case 'P':
    case 'Q':
    case 'S':
    case 'a':
    case 's':
        return formatted("%02.2u%02.2u%02.2u%04.4u%02.2u%02.2u%04.4u", t.hours, t.minutes, t.seconds,
                         t.tenThousandths, uint(d.day), uint(d.month), uint(d.year));
    case '4':
    case '9':
    case 'T': {
        const RunningRace *race = m_runningRace;
        const QByteArray unit = race ? race->getSpeedString().toUtf8().left(3) : QByteArray();
        // A value of 12.5 with the unit "kmh" gives "012.500kmh+0000000"; the closing zero fills
        // the column where other kinds put the day offset.
        return formatted("%07.3f%3.3s%+08d", qMin(record.value, MEASURED_VALUE_LIMIT), unit.constData(), 0);
    }
    case '6':
    case '7':
        // The number is written without its sign, which moves to the last column: -3.5 gives
        // "003.500Deg-0000001".
        return formatted("%05.1f00%3.3s%+08d", qAbs(record.value), "Deg", record.value < 0 ? -1 : 0);
    case 'W':
        return formatted("%05.1f00%3.3s%+08d", record.value, "m/s", 0);
    case 'w':
        return formatted("%03.0f.000%3.3s%+08d", record.value, "Deg", 0);
    case '8':
        // The percent signs of "%RU" and "%  " are safe from printf because they are arguments,
        // not part of the format.
        return formatted("%03.0f.000%3.3s%+08d", record.value, "%RU", 0);
    case 'X':
        return formatted("%03.0f.000%3.3s%+08d", record.value, "%  ", 0);
    case 'O':
        // Short text is right-aligned to the usual 18 characters; a longer one is not cut and
        // lengthens the record.
        return formatted("%18s", record.text.toUtf8().constData());
    case '$':
    case 'E':
    case 'I':
    case 'J':
    case 'i':
    case 'j':
    case 'p':
        // Six digits of seconds and four of fraction take the same ten characters as hours,
        // minutes, seconds and fraction in the default layout.
        return formatted("%06.6u%04.4u%+08d", SerialFields::secondsOfDay(t), t.tenThousandths, record.dayOffset);
    default: {
        const RunningRace *race = m_runningRace;
        // The race decides between the two time layouts: 01:02:03.4567 is "0102034567" followed by
        // the day offset, unless the race shows seconds alone.
        if (race && race->isOnlySeconds())
            return formatted("%06.6u%04.4u%+08d", SerialFields::secondsOfDay(t), t.tenThousandths, record.dayOffset);
        return formatted("%02.2u%02.2u%02.2u%04.4u%+08d", t.hours, t.minutes, t.seconds, t.tenThousandths,
                         record.dayOffset);
    }
    }
}

void Serial::writeAlgeLine(int channelMask, const Record &record)
{
    // The letter encodes kind and channel together: run time at lap 1, lap 2 and stop is A, B and
    // C, and kind '2' at the stop is D. Any other pair leaves 0 and writes nothing.
    char letter = 0;
    if (record.kind == '1') {
        if (record.logicalChannel == Vek3Enum::QLAP1)
            letter = 'A';
        else if (record.logicalChannel == Vek3Enum::QLAP2)
            letter = 'B';
        else if (record.logicalChannel == Vek3Enum::QSTOP)
            letter = 'C';
    } else if (record.kind == '2' && record.logicalChannel == Vek3Enum::QSTOP) {
        letter = 'D';
    }
    if (letter == 0)
        return;
    const RunningRace *race = m_runningRace;
    bool thousandths = false;
    // Fills thousandths as well as returning the fraction, so it has to run before the format is
    // chosen.
    const uint fraction =
        SerialFields::algeFraction(record.time.tenThousandths, race ? race->timePrecision() : 0, thousandths);
    const TimeFields &t = record.time;
    serial_out(channelMask, 0,
               thousandths ? "%03.3u%c    %2u:%02.2u:%02.2u.%03.3u%02.2u\r" : "%03.3u%c    %2u:%02.2u:%02.2u.%02.2u %02.2u\r",
               record.bib, letter, t.hours, t.minutes, t.seconds, fraction, uint(record.rank));
}

// Builds the text of one TIMY or 8001 line and passes it to the matching line writer. The two
// share everything but the track letter, which is for 8001, the rank, which is for TIMY, and the
// channel name, three characters wide on TIMY and four on 8001. Kinds and channels without a form
// in these protocols return without output.
void Serial::writeAlgeTimyOr8001Line(int channelMask, const Record &record)
{
    if (record.bib > ALGE_BIB_LIMIT)
        return;
    const bool timy = outputProtocol == SerialEnum::ALGE_TIMY_PROTOCOL;
    const RunningRace *race = m_runningRace;
    // In group mode the bib column is left blank unless the race sends the start group for all;
    // the spaces keep the columns in place.
    const bool blankBib = race && race->isGroupMode() && !race->isSendStartGroupForAll();
    const QByteArray bibText = blankBib ? QByteArray("    ") : formatted("%04u", record.bib);
    const QByteArray groupText = formatted("%02u", record.group);
    // A rank outside 1 to 9999 becomes four spaces rather than zeros.
    QByteArray rankText =
        record.rank >= 1 && uint(record.rank) <= ALGE_BIB_LIMIT ? formatted("%04u", uint(record.rank)) : "    ";
    char status = ' ';
    if (record.kind == 'a')
        status = 'c';
    else if (record.kind == 'Q')
        status = 'd';
    else if (record.kind == 'S')
        status = '?';
    else if (record.kind == 'K')
        status = 'i';
    char track = ' ';
    EventsListModelEx *events = m_eventsModel;
    // The start flags choose between 'r' and 'b'; bit 29 is asked first and wins if both are set.
    if (!timy && SerialProgram::of(race).namesTrack() && events) {
        if (events->hasStartFlagBit29(int(record.bib), int(record.run)))
            track = 'r';
        else if (events->hasStartFlagBit30(int(record.bib), int(record.run)))
            track = 'b';
    }

    QByteArray channel;
    QByteArray time;
    if (isOneOf(record.kind, "0CKQSa")) {
        // Start is C0 and stop C1, and a lap channel is written one higher than its number: the
        // last one, 7 on TIMY and 8 on 8001, becomes C8 or C9. These limits keep the number to one
        // digit and the name to its width.
        int number = 0;
        if (record.logicalChannel == Vek3Enum::QSTART)
            number = 0;
        else if (record.logicalChannel == Vek3Enum::QSTOP)
            number = 1;
        else if (record.logicalChannel >= Vek3Enum::QLAP1
                 && record.logicalChannel <= (timy ? TIMY_LAST_LAP : ALGE_8001_LAST_LAP))
            number = record.logicalChannel + 1;
        else
            return;
        channel = formatted(timy ? "C%d " : "C%d  ", number);
        time = DateTime::displayTime(record.ticks).toLatin1();
    } else if (isOneOf(record.kind, "123")) {
        // Computed times are reported for the stop channel alone.
        if (record.logicalChannel != Vek3Enum::QSTOP)
            return;
        static const char *const TIMY_NAMES[] = {"RT ", "TT ", "SQ "};
        static const char *const NAMES_8001[] = {"RT  ", "TT  ", "SQ  "};
        // '1', '2' and '3' follow each other in the character set, so the difference is the index
        // into the name tables, 0 to 2.
        const int which = record.kind - '1';
        channel = timy ? TIMY_NAMES[which] : NAMES_8001[which];
        status = ' ';
        if (timy)
            rankText = "    ";
        time = DateTime::displayTime(record.ticks).toLatin1();
    } else if (record.kind == '4') {
        channel = timy ? "kmh" : "kmh ";
        status = ' ';
        track = ' ';
        time = formatted("%12.2g   ", record.value);
    } else {
        return;
    }
    if (timy)
        serialOutAlgeTimyLine(channelMask, status, bibText, channel, time, groupText, rankText);
    else
        serialOutAlge8001Line(channelMask, status, bibText, track, channel, time, groupText);
}

void Serial::serialOutAlgeTimyLine(int channelMask, char status, const QByteArray &bib, const QByteArray &channel,
                                   const QByteArray &time, const QByteArray &group, const QByteArray &rank)
{
    // The precision cuts text that is too long and the width pads text that is too short, so the
    // line is 31 characters including its CR.
    serial_out(channelMask, 0, "%c%04.4s %3.3s %13.13s %2.2s%4.4s\r", status, bib.constData(), channel.constData(),
               time.constData(), group.constData(), rank.constData());
}

void Serial::serialOutAlgeTimyLine(const SerialPort &port, char status, const QByteArray &bib,
                                   const QByteArray &channel, const QByteArray &time, const QByteArray &group,
                                   const QByteArray &rank)
{
    // Sends to the ports of this port's type, through the same mask the live records use.
    serialOutAlgeTimyLine(serialTypeToChannelMask(port.type), status, bib, channel, time, group, rank);
}

void Serial::serialOutAlge8001Line(int channelMask, char status, const QByteArray &bib, char track,
                                   const QByteArray &channel, const QByteArray &time, const QByteArray &group)
{
    // 27 characters including the CR. The track letter stands where TIMY has a space, and the
    // four-character channel name runs straight into the time.
    serial_out(channelMask, 0, "%c%4.4s%c%4.4s%13.13s %2.2s\r", status, bib.constData(), track, channel.constData(),
               time.constData(), group.constData());
}

void Serial::serialOutAlge8001Line(const SerialPort &port, char status, const QByteArray &bib, char track,
                                   const QByteArray &channel, const QByteArray &time, const QByteArray &group)
{
    serialOutAlge8001Line(serialTypeToChannelMask(port.type), status, bib, track, channel, time, group);
}

void Serial::serialOutModemOutRecord(const boost::optional<quint8> &byte, const boost::optional<int> &value,
                                     int logicalChannel, bool send, int bibNumber, const boost::optional<int> &number)
{
    // Collects the ports whose data type is MODEM_OUT; without one, or with send false, nothing is
    // built.
    int channelMask = 0;
    for (const int port : {SerialEnum::SER_PCA, SerialEnum::SER_PCB, SerialEnum::SER_USB}) {
        if (serialDataType.value(port) == SerialEnum::MODEM_OUT)
            channelMask |= serialTypeToChannelMask(port);
    }
    if (channelMask == 0 || !send)
        return;
    const bool hasChannel = logicalChannel != Vek3Enum::QNO_LOGICAL_CHANNEL;
    quint8 bytes[7] = {};
    // Each flag bit tells whether an optional part was given, so the reader can tell a missing
    // part from one that is 0; bit 0x02 is set in every record.
    bytes[0] = quint8((byte ? 0x10 : 0) | (value ? 0x08 : 0) | (hasChannel ? 0x04 : 0) | 0x02 | (number ? 0x01 : 0));
    bytes[1] = quint8(byte.value_or(0) & 0x7F);
    // Five bits of channel: stop is written as 15, any other channel by its low five bits.
    bytes[2] = quint8(!hasChannel ? 0 : (logicalChannel == Vek3Enum::QSTOP ? 15 : logicalChannel & 0x1F));
    // Bib and number are split into high and low byte: bib 300 is 01 2C.
    bytes[3] = quint8((bibNumber >> 8) & 0xFF);
    bytes[4] = quint8(bibNumber & 0xFF);
    bytes[5] = quint8((number.value_or(0) >> 8) & 0xFF);
    bytes[6] = quint8(number.value_or(0) & 0xFF);
    uint sum = 0;
    for (const quint8 b : bytes)
        sum += b;
    // The sum of the seven bytes modulo 256, with the top bit forced on. Bib 300 at the stop with
    // nothing else given has the bytes 06 00 0F 01 2C 00 00; they add up to 42 hex, and the check
    // is C2.
    const uint check = (sum % 256) | 0x80;
    serial_out(channelMask, 0, "%c%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X%c", EM, uint(bytes[0]), uint(bytes[1]),
               uint(bytes[2]), uint(bytes[3]), uint(bytes[4]), uint(bytes[5]), uint(bytes[6]), check, ETX);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
