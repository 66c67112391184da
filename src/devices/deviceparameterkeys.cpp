// The race-parameter groups of the race's devices and lists: printer, serial
// link, board, board list, weather station, real-time ranking, start light
// and modem, in one file above all of them.

#include "devices/deviceparameterkeys.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/clima.h"
#include "devices/sema.h"
#include "links/modem.h"
#include "links/serial.h"
#include "models/displayboardslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "race/raceparameterkeyrows.h"
#include "race/raceparameterkeys.h"
#include "race/runningrace.h"

#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

// These specialisations tell the rows below which object of a race a member belongs to. They have
// to stand before the first use of objectOf for their type: C++ does not allow a specialisation
// after the template has already been instantiated for it.
template <>
Printer *objectOf<Printer>(const RunningRace &race)
{
    return race.printer;
}
template <>
Serial *objectOf<Serial>(const RunningRace &race)
{
    return race.serial;
}
template <>
RunningDisplayboard *objectOf<RunningDisplayboard>(const RunningRace &race)
{
    // An explicit load, since the pointer is atomic and may be null.
    return race.displayboard.load();
}
template <>
DeviceDisplayboard *objectOf<DeviceDisplayboard>(const RunningRace &race)
{
    // Loaded once into a local, so the null test and the use see the same board even if the race's
    // pointer changes in between. The device part belongs to the running board and has no pointer
    // of its own in the race.
    RunningDisplayboard *board = race.displayboard.load();
    return board ? &board->device() : nullptr;
}
template <>
DisplayboardsListModelEx *objectOf<DisplayboardsListModelEx>(const RunningRace &race)
{
    return race.displayboardModel;
}
// Clima is the exception among these: it belongs to the application, not to the race, which is why
// the parameter has no name. The result is null while there is no application or it has no Clima.
template <>
Clima *objectOf<Clima>(const RunningRace &)
{
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->clima() : nullptr;
}
template <>
RankingsListModelEx *objectOf<RankingsListModelEx>(const RunningRace &race)
{
    // The rank flag registered below acts on the race's real-time ranking model, reached here, and
    // on no other ranking list.
    return race.realTimeRankingModel;
}
template <>
Sema *objectOf<Sema>(const RunningRace &race)
{
    return race.sema;
}
template <>
Modem *objectOf<Modem>(const RunningRace &race)
{
    return race.modem;
}

} // namespace KeyRows

using namespace KeyRows;

namespace {

// A board property kept in other units inside: the key holds the property's
// value (seconds, milliseconds).
Target boardProperty(const char *name)
{
    // Access goes by property name, so the board's own getter and setter do the conversion between
    // the key's unit and the inner one. The compiler cannot check the name, and a misspelt one
    // fails only at run time. The lambdas keep the bare pointer, so name must outlive the keys, as
    // the string literals passed below do.
    return target<RunningDisplayboard>(
        [name](const RunningDisplayboard &board) { return board.property(name); },
        [name](RunningDisplayboard &board, const QVariant &value) { board.setProperty(name, value); });
}

// The list travels as one text with commas between the numbers, in the order of the list.
Target phoneNumbers()
{
    return target<Modem>([](const Modem &modem) { return QVariant(modem.phoneNumbers().join(QLatin1Char(','))); },
                         [](Modem &modem, const QVariant &value) {
                             QStringList numbers = value.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
                             // Empty entries are dropped after the split: "a,,b," splits into four
                             // parts and leaves a and b. An empty text splits into one empty part,
                             // so it ends as an empty list rather than a list with one blank
                             // number.
                             numbers.removeAll(QString());
                             modem.setPhoneNumbers(numbers);
                         });
}

// The start light's start time and date, reduced to a time of day and a
// day's midnight once read.
Target semaTicks(boost::optional<qint64> Sema::*member, qlonglong (*reduce)(qlonglong ticks))
{
    // The member pointer and the reducing function are parameters, so one definition serves both
    // the start time and the start date. Reading hands out the member unchanged; only setting
    // reduces.
    return target<Sema>([member](const Sema &sema) { return toVariant(sema.*member); },
                        [member, reduce](Sema &sema, const QVariant &value) {
                            // An invalid value clears the member, whereas a stored 0 is a real
                            // value and stays one. The two must not be merged, because an absent
                            // start time is different from midnight.
                            sema.*member = value.isValid() ? boost::optional<qint64>(reduce(value.toLongLong()))
                                                           : boost::none;
                        });
}

// getOnlyDate counts whole days, and the multiplication turns them back into ticks with the time
// of day gone. The signature has to match the function pointer that semaTicks takes.
qlonglong dayOf(qlonglong ticks)
{
    return DateTime::getOnlyDate(ticks) * DateTime::QH24;
}

// What is stored goes on as it is: absent, empty text or a number.
Target semaRepetitionTime()
{
    return target<Sema>([](const Sema &sema) { return sema.getRepetitionTime(); },
                        [](Sema &sema, const QVariant &value) {
                            // Three cases are kept apart: an invalid value is passed on as
                            // invalid, a blank text as an empty string, and anything else as a
                            // number after trimming, so " 90 " arrives as 90. The row for this
                            // target carries Flag::PassesAbsence, which goes with the first case.
                            if (!value.isValid())
                                sema.changeRepetitionTimeWhenIsOff(QVariant());
                            else if (value.toString().trimmed().isEmpty())
                                sema.changeRepetitionTimeWhenIsOff(QVariant(QString()));
                            else
                                sema.changeRepetitionTimeWhenIsOff(value.toString().trimmed().toLongLong());
                        });
}

} // namespace

// Appends one group of rows after another to keys. A row ties the key's text to a kind, a value
// for its absence, a target and a number. The key's text is not checked against the member, and
// the two can differ, as with DisplayboardMaxScroll and maxScrollIndex. Each number occurs once
// within its group, so a new row needs an unused one.
void addDeviceParameterKeys(QVector<ParameterKey> &keys)
{
    GroupRows(keys, ParameterGroup::Printer)
        .add("PrinterIsPrintCrono", Kind::Bool, value(true), field(&Printer::isPrintCrono), 1)
        .add("PrinterIsNamePrintoutEnabled", Kind::Bool, value(false), field(&Printer::isNamePrintoutEnabled), 2)
        .add("PrinterIsNationPrintoutEnabled", Kind::Bool, value(false), field(&Printer::isNationPrintoutEnabled), 3)
        .add("PrinterIsReducedPrintout", Kind::Bool, value(false), field(&Printer::isReducedPrintout), 4)
        .add("PrinterIsTotalPrintingEnabled", Kind::Bool, value(true), field(&Printer::isTotalPrintingEnabled), 5)
        .add("PrinterSendPrintoutToSerial", Kind::Int, value(0), field(&Printer::sendPrintoutToSerial), 6)
        .add("PrinterIsPrintGap", Kind::Int, value(true), field(&Printer::isPrintGap), 7);

    // Online and offline output have separate members, so many keys come in pairs that differ only
    // in their ending. The compiler cannot notice a swapped pair, because the key is mere text.
    // The run and group rows are optional numbers and start out unset, which keeps "none" distinct
    // from 0.
    GroupRows(keys, ParameterGroup::Serial)
        .add("SerialIsTimeOnline", Kind::Bool, value(true), field(&Serial::isTimeOnline), 1)
        .add("SerialIsTotalTimeOnline", Kind::Bool, value(true), field(&Serial::isTotalTimeOnline), 2)
        .add("SerialIsRunTimeOnline", Kind::Bool, value(true), field(&Serial::isRunTimeOnline), 3)
        .add("SerialIsLapTimeOnline", Kind::Bool, value(false), field(&Serial::isLapTimeOnline), 4)
        .add("SerialIsSkippedOnline", Kind::Bool, value(false), field(&Serial::isSkippedOnline), 5)
        .add("SerialIsSpeedOnline", Kind::Bool, value(false), field(&Serial::isSpeedOnline), 6)
        .add("SerialRunOffline", Kind::OptionalUInt, unset(), field(&Serial::runOffline), 7)
        .add("SerialGroupOffline", Kind::OptionalUInt, unset(), field(&Serial::groupOffline), 8)
        .add("SerialIsTimeOffline", Kind::Bool, value(true), field(&Serial::isTimeOffline), 9)
        .add("SerialIsTotalTimeOffline", Kind::Bool, value(true), field(&Serial::isTotalTimeOffline), 10)
        .add("SerialIsRunTimeOffline", Kind::Bool, value(true), field(&Serial::isRunTimeOffline), 11)
        .add("SerialIsLapTimeOffline", Kind::Bool, value(false), field(&Serial::isLapTimeOffline), 12)
        .add("SerialIsNpNaSqOffline", Kind::Bool, value(false), field(&Serial::isNpNaSqOffline), 13)
        .add("SerialIsSkippedOffline", Kind::Bool, value(false), field(&Serial::isSkippedOffline), 14)
        .add("SerialIsSpeedOffline", Kind::Bool, value(false), field(&Serial::isSpeedOffline), 15)
        .add("SerialPcOnlineOn", Kind::Text, keep(), map(&Serial::pcOnlineOn), 16)
        .add("SerialPcOfflineOn", Kind::Text, keep(), map(&Serial::pcOfflineOn), 17)
        .add("SerialDataType", Kind::Text, keep(), map(&Serial::serialDataType), 18)
        .add("SerialTickType", Kind::Text, keep(), map(&Serial::serialTickType), 19)
        .add("SerialSpeed", Kind::Text, keep(), map(&Serial::serialSpeed), 20)
        .add("SerialCounter", Kind::UInt, value(0), field(&Serial::serialCounter), 21);

    using Board = RunningDisplayboard;
    // Three kinds of target meet here. The pauses and the tick delay go through boardProperty
    // because of their units, the time without point sits on the device part, and the rest are
    // members of the board. fieldOf names the class outright: a pointer to an inherited member has
    // the base class's type, so deducing the class from it would ask objectOf for the wrong one.
    GroupRows(keys, ParameterGroup::Displayboard)
        .add("DisplayboardStopPause", Kind::UInt, keep(), boardProperty("stopPause"), 1)
        .add("DisplayboardLapPause", Kind::UInt, keep(), boardProperty("lapPause"), 2)
        .add("DisplayboardNationVisible", Kind::Bool, keep(), fieldOf<Board>(&Board::isNationVisible), 3)
        .add("DisplayboardTimeWithoutPoint", Kind::Bool, keep(),
             fieldOf<DeviceDisplayboard>(&DeviceDisplayboard::isTimeWithoutPoint), 4)
        .add("DisplayboardBlockAfterFirstArrival", Kind::Bool, keep(), fieldOf<Board>(&Board::stopAfterFirstArrival), 5)
        .add("DisplayboardShowLapOnDisplayboard", Kind::Bool, keep(), fieldOf<Board>(&Board::showLap), 6)
        .add("DisplayboardShowLapRank", Kind::Bool, keep(), fieldOf<Board>(&Board::isShowLapRank), 7)
        .add("DisplayboardTickDelay", Kind::Int64, keep(), boardProperty("tickDelay"), 8)
        .add("DisplayboardMaxScroll", Kind::UInt, keep(), fieldOf<Board>(&Board::maxScrollIndex), 9)
        .add("DisplayboardPauseScroll", Kind::UInt, keep(), boardProperty("pauseScroll"), 10)
        .add("DisplayboardVisualizationMode", Kind::UInt, keep(), fieldOf<Board>(&Board::visualizationMode), 11)
        .add("DisplayboardRankingTimeInGap", Kind::Bool, keep(), fieldOf<Board>(&Board::isRankingTimeInGap), 12)
        .add("DisplayboardRotatingRankByPage", Kind::Bool, keep(), fieldOf<Board>(&Board::isRotatingRankByPage), 13)
        .add("DisplayboardIsShowUnicodeText", Kind::Bool, keep(), fieldOf<Board>(&Board::isShowUnicodeText), 14)
        .add("DisplayboardIsShowUnicodeTextAccent", Kind::Bool, keep(), fieldOf<Board>(&Board::isShowUnicodeTextAccent), 15)
        .add("DisplayboardIsUnicodeTextDefaultDisplayboardFont", Kind::Bool, keep(),
             fieldOf<Board>(&Board::isUnicodeTextDefaultDisplayboardFont), 16)
        .add("DisplayboardIsRunningTimeWithDecimal", Kind::Bool, keep(), fieldOf<Board>(&Board::isRunningTimeWithDecimal), 17)
        .add("DisplayboardNetPort", Kind::Int, keep(), fieldOf<Board>(&Board::netPort), 18);

    // The whole board list is a single key holding JSON text, built from the model on each read
    // and handed back to it as one text on each write.
    GroupRows(keys, ParameterGroup::Displayboards)
        .add("Displayboards", Kind::Text, keep(),
             target<DisplayboardsListModelEx>(
                 [](const DisplayboardsListModelEx &list) { return QVariant(list.convertToJSonString(false)); },
                 [](DisplayboardsListModelEx &list, const QVariant &text) {
                     list.convertJSonStringToDisplayboards(text.toString());
                 }),
             1);
    // The key has the same name as the setting in clima.cpp but is a different store. This row
    // writes the member directly, while setIsPrintClimaEnabled also saves the setting and emits
    // the signal.
    GroupRows(keys, ParameterGroup::Clima)
        .add("IsPrintClimaEnabled", Kind::Bool, keep(), field(&Clima::isPrintClimaEnabled), 1);
    GroupRows(keys, ParameterGroup::RealTimeRanking)
        .add("IsRealTimeRankingEnabled", Kind::Bool, value(false), field(&RankingsListModelEx::isRealTimeRanking), 1);

    // The numbers do not follow the order of the rows here: 9 stands after 11, and 14 comes last.
    // Keep each number with its key when moving rows. Start time and start date share semaTicks
    // with different reducers, so a full time stamp stored under either key keeps only its time of
    // day or only its day.
    GroupRows(keys, ParameterGroup::Sema)
        .add("SemaSequenceMode", Kind::Long, value(0), field(&Sema::sequenceMode), 1)
        .add("SemaTabType", Kind::Long, value(1), field(&Sema::semaTabType), 2)
        .add("SemaSetTimeFalseStart", Kind::Int64, value(0), field(&Sema::setTimeFalseStart), 3)
        .add("SemaLegalTimeFalseStart", Kind::Int64, value(0), field(&Sema::legalTimeFalseStart), 4)
        .add("SemaLogicalFalseStart", Kind::UInt, value(1), field(&Sema::logicalChannelFalseStart), 5)
        .add("SemaLogicalBlueFalseStart", Kind::UInt, value(65531), field(&Sema::logicalChannelBlueFalseStart), 6)
        .add("SemaIsCheckFalseStart", Kind::Bool, value(false), field(&Sema::isCheckFalseStart), 7)
        .add("SemaIsGenerateStart", Kind::Bool, value(false), field(&Sema::isGenerateStart), 8)
        .add("SemaSequenceType", Kind::Text, keep(), map(&Sema::sequenceType), 10)
        .add("SemaInterval", Kind::Text, keep(), recordsOf(&Sema::intervals), 11)
        .add("SemaOffMode", Kind::Long, value(0), field(&Sema::offMode), 9)
        .add("SemaStartTime", Kind::OptionalInt64, unset(), semaTicks(&Sema::startTime, &DateTime::getOnlyTime), 12)
        .add("SemaStartDate", Kind::OptionalInt64, unset(), semaTicks(&Sema::startDate, &dayOf), 13)
        .add("SemaIsSkipOutOfWindow", Kind::Bool, value(false), field(&Sema::isSkipOutOfWindow), 15)
        .add("SemaIsRestartWithNextMinute", Kind::Bool, value(true), field(&Sema::isRestartWithNextMinute), 16)
        .add("SemaIsInternalSound", Kind::Bool, value(true), field(&Sema::isInternalSound), 17)
        .add("SemaRepetitionTime", Kind::Text, keep(), semaRepetitionTime(), 14, Flag::PassesAbsence);

    // Four rows bind members directly. The phone numbers need their own target, because the modem
    // offers them as a list through a getter and a setter while the key holds one text.
    GroupRows(keys, ParameterGroup::Modem)
        .add("PrintNetTimeModem", Kind::Bool, value(false), field(&Modem::printNetTimeModem), 1)
        .add("ForceDisplayboardOnStopModem", Kind::Bool, value(false), field(&Modem::forceDisplayboardOnStopModem), 2)
        .add("ModemType", Kind::Long, value(0), field(&Modem::modemType), 3)
        .add("ModemSerialType", Kind::Long, value(0), field(&Modem::modemSerialType), 4)
        // Numbers the modem texts race data to: a peer neither learns nor sets them.
        .add("PhoneNumbers", Kind::Text, value(QString()), phoneNumbers(), 5, Flag::NotForPeers);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
