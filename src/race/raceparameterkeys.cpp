#include "race/raceparameterkeys.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/clima.h"
#include "devices/sema.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "links/modem.h"
#include "links/serial.h"
#include "models/displayboardslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "race/datetime.h"
#include "race/maptext.h"
#include "race/runningrace.h"
#include "race/structuredlisttext.h"

#include <QHash>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <type_traits>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Kind = ParameterKind;
using Flag = ParameterKey::Flag;

// --- the object a target lives on; null while the race has none

template <class Obj>
Obj *objectOf(const RunningRace &race);

template <>
RunningRace *objectOf<RunningRace>(const RunningRace &race)
{
    return const_cast<RunningRace *>(&race);
}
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
    return race.displayboard.load();
}
template <>
DisplayboardsListModelEx *objectOf<DisplayboardsListModelEx>(const RunningRace &race)
{
    return race.displayboardModel;
}
template <>
Clima *objectOf<Clima>(const RunningRace &)
{
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->clima() : nullptr;
}
template <>
RankingsListModelEx *objectOf<RankingsListModelEx>(const RunningRace &race)
{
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
// The single-start object of either code.
template <>
PrgSingleStart *objectOf<PrgSingleStart>(const RunningRace &race)
{
    return race.prgSingleStart ? race.prgSingleStart : race.prgGroupStart;
}
template <>
PrgDualTimer *objectOf<PrgDualTimer>(const RunningRace &race)
{
    return race.prgDualTimer;
}
template <>
PrgParallelSlalom *objectOf<PrgParallelSlalom>(const RunningRace &race)
{
    return race.prgParallelSlalom;
}
template <>
PrgPcOnline *objectOf<PrgPcOnline>(const RunningRace &race)
{
    return race.prgPcOnline;
}
template <>
PrgShowJumping *objectOf<PrgShowJumping>(const RunningRace &race)
{
    return race.prgShowJumping;
}
template <>
PrgSimpleStopwatch *objectOf<PrgSimpleStopwatch>(const RunningRace &race)
{
    return race.prgSimpleStopwatch;
}
template <>
PrgSwimming *objectOf<PrgSwimming>(const RunningRace &race)
{
    return race.prgSwimming;
}
template <>
PrgTrainingLight *objectOf<PrgTrainingLight>(const RunningRace &race)
{
    return race.prgTrainingLight;
}
template <>
PrgVintageCarsTraining *objectOf<PrgVintageCarsTraining>(const RunningRace &race)
{
    return race.prgVintageCarsTraining;
}

// --- between a kind's value and a field

template <class T>
struct IsOptional : std::false_type
{
};
template <class T>
struct IsOptional<boost::optional<T>> : std::true_type
{
    using Value = T;
};

template <class T>
T fromVariant(const QVariant &value)
{
    if constexpr (IsOptional<T>::value) {
        if (!value.isValid())
            return T();
        return T(fromVariant<typename IsOptional<T>::Value>(value));
    } else if constexpr (std::is_same<T, bool>::value) {
        // An integer kind into a flag: non-zero is true.
        return value.type() == QVariant::Bool ? value.toBool() : value.toLongLong() != 0;
    } else if constexpr (std::is_enum<T>::value || std::is_integral<T>::value) {
        return static_cast<T>(value.toLongLong());
    } else if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(value.toDouble());
    } else {
        return value.value<T>();
    }
}

template <class T>
QVariant toVariant(const T &value)
{
    if constexpr (IsOptional<T>::value) {
        return value ? toVariant(*value) : QVariant();
    } else if constexpr (std::is_same<T, bool>::value) {
        return QVariant(value);
    } else if constexpr (std::is_enum<T>::value || std::is_integral<T>::value) {
        return QVariant(static_cast<qlonglong>(value));
    } else if constexpr (std::is_floating_point<T>::value) {
        return QVariant(static_cast<double>(value));
    } else {
        return QVariant::fromValue(value);
    }
}

template <class T>
T valueOf(const T &field)
{
    return field;
}
template <class T>
T valueOf(const std::atomic<T> &field)
{
    return field.load();
}
template <class T>
T valueOf(const Guarded<T> &field)
{
    return field.get();
}
template <class T>
void assign(T &field, const QVariant &value)
{
    field = fromVariant<T>(value);
}
template <class T>
void assign(Guarded<T> &field, const QVariant &value)
{
    field.set(fromVariant<T>(value));
}
template <class T>
void assign(std::atomic<T> &field, const QVariant &value)
{
    field.store(fromVariant<T>(value));
}

struct Target
{
    ParameterKey::Getter get;
    ParameterKey::Setter set;
};

// A target computed by get and set on the object Obj.
template <class Obj>
Target target(std::function<QVariant(const Obj &)> get, std::function<void(Obj &, const QVariant &)> set)
{
    return {[get](const RunningRace &race) -> boost::optional<QVariant> {
                const Obj *object = objectOf<Obj>(race);
                if (!object)
                    return boost::none;
                return get(*object);
            },
            [set](RunningRace &race, const QVariant &value) {
                Obj *object = objectOf<Obj>(race);
                if (!object)
                    return false;
                set(*object, value);
                return true;
            }};
}

// A field of Obj, declared on Obj or on a base of it.
template <class Obj, class Base, class Member>
Target fieldOf(Member Base::*member)
{
    return target<Obj>([member](const Obj &object) { return toVariant(valueOf(object.*member)); },
                       [member](Obj &object, const QVariant &value) { assign(object.*member, value); });
}

template <class Obj, class Member>
Target field(Member Obj::*member)
{
    return fieldOf<Obj>(member);
}

// A board property kept in other units inside: the key holds the property's
// value (seconds, milliseconds).
Target boardProperty(const char *name)
{
    return target<RunningDisplayboard>(
        [name](const RunningDisplayboard &board) { return board.property(name); },
        [name](RunningDisplayboard &board, const QVariant &value) { board.setProperty(name, value); });
}

// A map stored as its text (MapText), without its zero entries when
// leaveOutZeros.
template <class Obj, class Map, class V>
Target mapOf(Map Obj::*member, bool leaveOutZeros)
{
    const auto write = [leaveOutZeros](const QMap<int, V> &map) {
        return leaveOutZeros ? MapText::write(map, V(0)) : MapText::write(map);
    };
    return target<Obj>(
        [member, write](const Obj &object) {
            if constexpr (std::is_same<Map, QMap<int, V>>::value)
                return QVariant(write(object.*member));
            else
                return QVariant(write((object.*member).get()));
        },
        [member](Obj &object, const QVariant &value) {
            if constexpr (std::is_same<Map, QMap<int, V>>::value) {
                MapText::read(value.toString(), object.*member);
            } else {
                QMap<int, V> map = (object.*member).get();
                MapText::read(value.toString(), map);
                (object.*member).set(map);
            }
        });
}

template <class Obj, class V>
Target map(QMap<int, V> Obj::*member)
{
    return mapOf<Obj, QMap<int, V>, V>(member, false);
}

template <class Obj, class V>
Target map(GuardedMap<int, V> Obj::*member)
{
    return mapOf<Obj, GuardedMap<int, V>, V>(member, false);
}

template <class V>
Target mapWithoutZeros(GuardedMap<int, V> RunningRace::*member)
{
    return mapOf<RunningRace, GuardedMap<int, V>, V>(member, true);
}

// A list of records stored as its text (StructuredListText).
template <class Obj, class List>
Target recordsOf(List Obj::*member)
{
    return target<Obj>([member](const Obj &object) { return QVariant(StructuredListText::write(object.*member)); },
                       [member](Obj &object, const QVariant &value) {
                           StructuredListText::read(value.toString(), object.*member);
                       });
}

// --- defaults

struct DefaultSpec
{
    ParameterKey::Default mode;
    QVariant value;
    QVariant (*compute)(const RunningRace &race);
    int flags;
};

DefaultSpec value(const QVariant &defaultValue)
{
    return {ParameterKey::Default::Value, defaultValue, nullptr, Flag::NoFlag};
}

DefaultSpec unset()
{
    return value(QVariant());
}

DefaultSpec keep()
{
    return {ParameterKey::Default::Keep, QVariant(), nullptr, Flag::NoFlag};
}

DefaultSpec computed(QVariant (*compute)(const RunningRace &race))
{
    return {ParameterKey::Default::Computed, QVariant(), compute, Flag::NoFlag};
}

DefaultSpec writtenOnly()
{
    return {ParameterKey::Default::Keep, QVariant(), nullptr, Flag::WrittenOnly};
}

// Adds the rows of one group, in its reader's order.
class GroupRows
{
public:
    GroupRows(QVector<ParameterKey> &keys, ParameterGroup group) : m_keys(keys), m_group(group) {}

    GroupRows &add(const char *name, Kind kind, const DefaultSpec &defaultSpec, const Target &target,
                   int writeOrder, int flags = Flag::NoFlag)
    {
        m_keys.append({QString::fromLatin1(name), m_group, kind, defaultSpec.mode, defaultSpec.value,
                       defaultSpec.compute, target.get, target.set, writeOrder, flags | defaultSpec.flags});
        return *this;
    }

private:
    QVector<ParameterKey> &m_keys;
    const ParameterGroup m_group;
};

// Keys of a group that have no single field.
Target idConfiguration()
{
    return target<RunningRace>(
        [](const RunningRace &race) {
            const auto raceEntity = race.race();
            const auto configuration = raceEntity ? raceEntity->getidConfiguration() : nullptr;
            return QVariant(configuration ? configuration->getidConfiguration() : QString());
        },
        [](RunningRace &, const QVariant &) {});
}

Target phoneNumbers()
{
    return target<Modem>([](const Modem &modem) { return QVariant(modem.phoneNumbers().join(QLatin1Char(','))); },
                         [](Modem &modem, const QVariant &value) {
                             QStringList numbers = value.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
                             numbers.removeAll(QString());
                             modem.setPhoneNumbers(numbers);
                         });
}

// The start light's start time and date, reduced to a time of day and a
// day's midnight once read.
Target semaTicks(boost::optional<qint64> Sema::*member, qlonglong (*reduce)(qlonglong ticks))
{
    return target<Sema>([member](const Sema &sema) { return toVariant(sema.*member); },
                        [member, reduce](Sema &sema, const QVariant &value) {
                            sema.*member = value.isValid() ? boost::optional<qint64>(reduce(value.toLongLong()))
                                                           : boost::none;
                        });
}

qlonglong dayOf(qlonglong ticks)
{
    return DateTime::getOnlyDate(ticks) * DateTime::QH24;
}

// What is stored goes on as it is: absent, empty text or a number.
Target semaRepetitionTime()
{
    return target<Sema>([](const Sema &sema) { return sema.getRepetitionTime(); },
                        [](Sema &sema, const QVariant &value) {
                            if (!value.isValid())
                                sema.changeRepetitionTimeWhenIsOff(QVariant());
                            else if (value.toString().trimmed().isEmpty())
                                sema.changeRepetitionTimeWhenIsOff(QVariant(QString()));
                            else
                                sema.changeRepetitionTimeWhenIsOff(value.toString().trimmed().toLongLong());
                        });
}

QVariant displayEventLockedWithPopupDefault(const RunningRace &race)
{
    return race.isSingleGroupStart();
}

QVariant assignRowingEventsOnlyToCurrentRunDefault(const RunningRace &race)
{
    return race.prgSwimming && race.prgSwimming->configuration == 7;
}

struct Table
{
    QVector<ParameterKey> keys;
    QHash<int, QVector<const ParameterKey *>> reads;
    QHash<int, QVector<const ParameterKey *>> writes;
};

} // namespace

QVariant ParameterKey::defaultFor(const RunningRace &race) const
{
    return defaultMode == Default::Computed && computeDefault ? computeDefault(race) : defaultValue;
}

void RaceParameterKeys::addRaceWideKeys(QVector<ParameterKey> &keys)
{
    using R = RunningRace;
    GroupRows(keys, ParameterGroup::RunningRace)
        .add("IdConfiguration", Kind::Text, writtenOnly(), idConfiguration(), 1)
        .add("Physic2Logic", Kind::Text, keep(), map(&R::physic2logic), 50)
        .add("HoldoffTimes", Kind::Text, keep(), mapWithoutZeros(&R::holdoffTimes), 51)
        .add("TimePrecision", Kind::UInt, value(2), field(&R::m_timePrecision), 2)
        // A step of 0 would divide by zero wherever the rounding digit is read.
        .add("TimeRounding1", Kind::Int64, value(500),
             target<R>([](const R &race) { return QVariant(race.timePrecisionStep()); },
                       [](R &race, const QVariant &step) {
                           if (step.toLongLong() > 0)
                               race.m_timePrecisionStep = step.toLongLong();
                       }),
             3)
        .add("TimeRounding2", Kind::Int64, value(0), field(&R::m_timeRoundingThreshold), 4)
        .add("IsCronoCut", Kind::Bool, value(false), field(&R::m_isCronoCut), 5)
        .add("IsIaafRule", Kind::Bool, value(false), field(&R::m_isIaafRule), 6)
        .add("IsGapEnabled", Kind::Bool, value(true), field(&R::m_isGapEnabled), 7)
        .add("SpeedUnit", Kind::Long, value(1), field(&R::m_speedUnit), 8)
        .add("SpeedMaxRange", Kind::Long, value(0), field(&R::m_speedMaxRange), 9)
        .add("RunsForTotal", Kind::Text, keep(),
             target<R>(
                 [](const R &race) {
                     QMutexLocker locker(&race.m_runsForTotalMutex);
                     return QVariant(MapText::write(race.m_runsForTotal));
                 },
                 [](R &race, const QVariant &text) {
                     QMutexLocker locker(&race.m_runsForTotalMutex);
                     MapText::read(text.toString(), race.m_runsForTotal);
                 }),
             52)
        .add("DisplayMode", Kind::Long, value(0), field(&R::m_displayMode), 10)
        .add("IsMultibase", Kind::Bool, value(true), field(&R::m_isMultibase), 11)
        .add("IsOnlySeconds", Kind::Bool, value(false), field(&R::m_isOnlySeconds), 12)
        .add("RankType", Kind::Long, value(0), field(&R::m_rankType), 13)
        .add("TieMode", Kind::Long, value(2), field(&R::m_tieMode), 14)
        .add("BestTimeOfRuns", Kind::UInt, value(0), field(&R::m_bestTimeOfRuns), 15)
        .add("IsHandlePenaltiesWithoutTimes", Kind::Bool, value(false), field(&R::m_isHandlePenaltiesWithoutTimes), 16)
        .add("IsOrlemFilterEnabled", Kind::Bool, value(false), field(&R::m_isOrlemFilterEnabled), 17)
        .add("UseAveragePenalty", Kind::Bool, value(false), field(&R::m_useAveragePenalty), 18)
        .add("PenaltyMode", Kind::Long, value(1), field(&R::m_penaltyMode), 19)
        .add("PenaltyOrder", Kind::Long, value(0), field(&R::m_penaltyOrder), 20)
        .add("PenaltyFactorInTime", Kind::Int64, value(0), field(&R::m_penaltyFactorInTime), 21)
        .add("ReferenceTimeType", Kind::Long, value(0), field(&R::m_referenceTimeType), 22)
        .add("ReferenceTimes", Kind::Text, keep(), mapWithoutZeros(&R::referenceTimes), 23)
        .add("MaxReferenceTime", Kind::Int64, value(0), field(&R::m_maxReferenceTime), 24)
        .add("PrecisionReferenceTime", Kind::Long, value(50000), field(&R::m_precisionReferenceTime), 25)
        .add("IsUseAthleteReferenceTime", Kind::Bool, value(false), field(&R::m_isUseAthleteReferenceTime), 26)
        .add("AverageSpeedLeng", Kind::Text, keep(), mapWithoutZeros(&R::averageSpeedLength), 53)
        .add("RadioSpeedLeng", Kind::Text, keep(), mapWithoutZeros(&R::radioSpeedLength), 54)
        .add("PointPrecision", Kind::Long, value(50000), field(&R::m_pointPrecision), 27)
        .add("PenaltyPointVisualizationMode", Kind::Long, value(0), field(&R::m_penaltyPointVisualizationMode), 28)
        .add("CurrentRun", Kind::UInt, value(1),
             target<R>([](const R &race) { return QVariant(race.currentRun()); },
                       [](R &race, const QVariant &run) { race.takeStoredCurrentRun(run.toUInt()); }),
             29, Flag::OwnRaceOnly)
        .add("IsForerunnerEnabled", Kind::Bool, value(false),
             target<R>([](const R &race) { return QVariant(race.isForerunnerEnabled()); },
                       [](R &race, const QVariant &enabled) {
                           race.m_isForerunnerEnabled = enabled.toBool();
                           emit race.isForerunnerEnabledChanged(enabled.toBool());
                       }),
             30, Flag::OwnRaceOnly)
        .add("DisplayboardNumber", Kind::Int, value(1),
             target<R>([](const R &race) { return QVariant(race.displayboardNumber()); },
                       [](R &race, const QVariant &number) {
                           race.m_displayboardNumber = number.toInt();
                           emit race.displayboardNumberChanged();
                       }),
             31, Flag::OwnRaceOnly)
        .add("IsNormallyClosed", Kind::Text, keep(), map(&R::isNormallyClosed), 45)
        .add("LockKeyDeleteEvents", Kind::Bool, value(false), field(&R::m_lockKeyDeleteEvents), 32)
        .add("IsPrintDataFromNet", Kind::Bool, value(true), field(&R::m_isPrintDataFromNet), 33)
        .add("IsSendConfigurationFromNet", Kind::Bool, value(true), field(&R::m_isSendConfigurationFromNet), 34)
        .add("IsSendStartGroupForAll", Kind::Bool, value(false), field(&R::m_isSendStartGroupForAll), 35)
        .add("LineStatusStart", Kind::Text, keep(), map(&R::lineStatusStart), 46)
        .add("LineStatusLap", Kind::Text, keep(), map(&R::lineStatusLap), 47)
        .add("LineStatusStop", Kind::Text, keep(), map(&R::lineStatusStop), 48)
        .add("LineStatusAux", Kind::Text, keep(), map(&R::lineStatusAux), 49)
        .add("IsGroupRunEnabled", Kind::Bool, value(false), field(&R::m_isGroupRunEnabled), 36)
        .add("TimeToRefreshListView", Kind::Int, value(0), field(&R::m_timeToRefreshListView), 37)
        .add("IsCreateNewEventAfterChanges", Kind::Bool, value(false), field(&R::m_isCreateNewEventAfterChanges), 38)
        .add("IsDisplayEventLockedWithPopup", Kind::Bool, computed(displayEventLockedWithPopupDefault),
             field(&R::m_isDisplayEventLockedWithPopup), 39)
        .add("IsNoiseFilterStartOn", Kind::Bool, value(true), field(&R::m_isNoiseFilterStartOn), 55)
        .add("IsNoiseFilterLapOn", Kind::Bool, value(false), field(&R::m_isNoiseFilterLapOn), 56)
        .add("IsNoiseFilterStopOn", Kind::Bool, value(false), field(&R::m_isNoiseFilterStopOn), 57)
        .add("IsNoiseFilterAuxOn", Kind::Bool, value(false), field(&R::m_isNoiseFilterAuxOn), 58)
        .add("ReferenceData", Kind::Text, keep(),
             target<R>([](const R &race) { return QVariant(StructuredListText::write(race.referenceData.get())); },
                       [](R &race, const QVariant &text) {
                           QMap<int, R::ReferenceData> references = race.referenceData.get();
                           StructuredListText::read(text.toString(), references);
                           race.referenceData.set(references);
                       }),
             40)
        .add("EmulatorDisplayboardType", Kind::Long, value(0), field(&R::m_emulatorDisplayboardType), 41)
        .add("EmulatorDisplayboardRows", Kind::Int, value(1), field(&R::m_emulatorDisplayboardRows), 42)
        .add("EmulatorDisplayboardColumns", Kind::Int, value(1), field(&R::m_emulatorDisplayboardColumns), 43)
        .add("EmulatorDisplayboardZoom", Kind::Double, value(1.0), field(&R::m_emulatorDisplayboardZoom), 44);
}

void RaceParameterKeys::addDeviceKeys(QVector<ParameterKey> &keys)
{
    GroupRows(keys, ParameterGroup::Printer)
        .add("PrinterIsPrintCrono", Kind::Bool, value(true), field(&Printer::isPrintCrono), 1)
        .add("PrinterIsNamePrintoutEnabled", Kind::Bool, value(false), field(&Printer::isNamePrintoutEnabled), 2)
        .add("PrinterIsNationPrintoutEnabled", Kind::Bool, value(false), field(&Printer::isNationPrintoutEnabled), 3)
        .add("PrinterIsReducedPrintout", Kind::Bool, value(false), field(&Printer::isReducedPrintout), 4)
        .add("PrinterIsTotalPrintingEnabled", Kind::Bool, value(true), field(&Printer::isTotalPrintingEnabled), 5)
        .add("PrinterSendPrintoutToSerial", Kind::Int, value(0), field(&Printer::sendPrintoutToSerial), 6)
        .add("PrinterIsPrintGap", Kind::Int, value(true), field(&Printer::isPrintGap), 7);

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
    GroupRows(keys, ParameterGroup::Displayboard)
        .add("DisplayboardStopPause", Kind::UInt, keep(), boardProperty("stopPause"), 1)
        .add("DisplayboardLapPause", Kind::UInt, keep(), boardProperty("lapPause"), 2)
        .add("DisplayboardNationVisible", Kind::Bool, keep(), fieldOf<Board>(&Board::isNationVisible), 3)
        .add("DisplayboardTimeWithoutPoint", Kind::Bool, keep(), fieldOf<Board>(&Board::isTimeWithoutPoint), 4)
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

    GroupRows(keys, ParameterGroup::Displayboards)
        .add("Displayboards", Kind::Text, keep(),
             target<DisplayboardsListModelEx>(
                 [](const DisplayboardsListModelEx &list) { return QVariant(list.convertToJSonString(false)); },
                 [](DisplayboardsListModelEx &list, const QVariant &text) {
                     list.convertJSonStringToDisplayboards(text.toString());
                 }),
             1);
    GroupRows(keys, ParameterGroup::Clima)
        .add("IsPrintClimaEnabled", Kind::Bool, keep(), field(&Clima::isPrintClimaEnabled), 1);
    GroupRows(keys, ParameterGroup::RealTimeRanking)
        .add("IsRealTimeRankingEnabled", Kind::Bool, value(false), field(&RankingsListModelEx::isRealTimeRanking), 1);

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

    GroupRows(keys, ParameterGroup::Modem)
        .add("PrintNetTimeModem", Kind::Bool, value(false), field(&Modem::printNetTimeModem), 1)
        .add("ForceDisplayboardOnStopModem", Kind::Bool, value(false), field(&Modem::forceDisplayboardOnStopModem), 2)
        .add("ModemType", Kind::Long, value(0), field(&Modem::modemType), 3)
        .add("ModemSerialType", Kind::Long, value(0), field(&Modem::modemSerialType), 4)
        // Numbers the modem texts race data to: a peer neither learns nor sets them.
        .add("PhoneNumbers", Kind::Text, value(QString()), phoneNumbers(), 5, Flag::NotForPeers);
}

void RaceParameterKeys::addProgramKeys(QVector<ParameterKey> &keys)
{
    const Target lapToBeStop = field(&RunningRace::m_lapToBeStop);

    using SI = PrgSingleStart;
    GroupRows(keys, ParameterGroup::SingleStart)
        .add("LapToBeStop", Kind::UInt, value(0), lapToBeStop, 1)
        .add("IsLockKeyDeleteEvent", Kind::Bool, value(false), field(&SI::isLockKeyDeleteEvent), 2)
        .add("IsBreakLineAfterEvent", Kind::Bool, value(false), field(&SI::isBreakLineAfterEvent), 3)
        .add("IsDisplayboardActiveInEditMenu", Kind::Bool, value(false), field(&SI::isDisplayboardActiveInEditMenu), 4)
        .add("LastLapsMode", Kind::Long, value(0), field(&SI::lastLapsMode), 5)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), field(&SI::isPrintAllNetTimesAtStop), 6)
        .add("IsReferenceTimeRiduzorev", Kind::Bool, value(false), field(&SI::isReferenceTimeRiduzorev), 7)
        .add("IsAutoStartStopChange", Kind::Bool, value(true), field(&SI::isAutoStartStopChange), 8)
        .add("StopToIncreaseRun", Kind::UInt, value(0), field(&SI::stopToIncreaseRun), 9)
        .add("IsShowRankLap", Kind::Bool, value(false), field(&SI::isShowRankLap), 10)
        .add("IsStartAutoSearch", Kind::Bool, value(false), field(&SI::isStartAutoSearch), 11)
        .add("IsStopAutoSearch", Kind::Bool, value(true), field(&SI::isStopAutoSearch), 13)
        .add("IsLapAutoSearch", Kind::Bool, value(false), field(&SI::isLapAutoSearch), 12)
        .add("IsStopAutoStore", Kind::Bool, value(false), field(&SI::isStopAutoStore), 14)
        .add("StopEditTime", Kind::UInt, value(500), field(&SI::stopEditTime), 15)
        .add("LapEditTime", Kind::UInt, value(500), field(&SI::lapEditTime), 16)
        .add("LapDisplayTime", Kind::UInt, value(500), field(&SI::lapDisplayTime), 17)
        .add("IsLapAutoStore", Kind::UInt, value(false), field(&SI::isLapAutoStore), 18)
        // Lap modes above 1 read back as 0.
        .add("LapMode", Kind::Long, value(0),
             target<SI>([](const SI &program) { return QVariant(program.lapMode.load()); },
                        [](SI &program, const QVariant &mode) {
                            program.lapMode = mode.toInt() > 1 ? 0 : mode.toInt();
                        }),
             19)
        .add("AutoSkip", Kind::Long, writtenOnly(), field(&SI::autoSkip), 20)
        .add("StartEditTime", Kind::UInt, value(600), field(&SI::startEditTime), 21)
        .add("DelayRadioBEvent", Kind::Int64, value(0), field(&SI::delayRadioBEvent), 22, Flag::VersionType1Only);

    using DT = PrgDualTimer;
    GroupRows(keys, ParameterGroup::DualTimer)
        .add("LapToBeStop", Kind::UInt, value(4), lapToBeStop, 1)
        .add("MaxGap", Kind::Int64, value(0), fieldOf<DT>(&DT::maxGap), 2)
        .add("IsAutoMaxGap", Kind::Bool, value(false), fieldOf<DT>(&DT::isAutoMaxGap), 3)
        .add("LeftTrackSide", Kind::UInt, value(1073741824), fieldOf<DT>(&DT::leftTrackSide), 4)
        .add("LeftTrackSideDisplayboard", Kind::UInt, value(1073741824), fieldOf<DT>(&DT::leftTrackSideDisplayboard), 5)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), fieldOf<DT>(&DT::isPrintAllNetTimesAtStop), 6)
        .add("IsUsePhaseBracket", Kind::Bool, value(false), fieldOf<DT>(&DT::isUsePhaseBracket), 7)
        .add("IsBreakLineAfterEvent", Kind::Bool, value(false), fieldOf<DT>(&DT::isBreakLineAfterEvent), 8)
        .add("TimeLapBlocked", Kind::Int, value(10), field(&DT::timeLapBlocked), 9)
        .add("IsHandleHalfTurn", Kind::Bool, value(false), field(&DT::isHandleHalfTurn), 10)
        .add("IsChangeTrackAfterStart", Kind::Bool, value(false), field(&DT::isChangeTrackAfterStart), 11)
        .add("IsUseBibNumberInFlag", Kind::Bool, value(false), field(&DT::isUseBibNumberInFlag), 12)
        .add("IsRankingByChallenges", Kind::Bool, value(false), fieldOf<DT>(&DT::isRankingByChallenges), 13)
        .add("IsReverseTrack", Kind::Bool, value(false), field(&DT::isReverseTrack), 14);

    using PS = PrgParallelSlalom;
    GroupRows(keys, ParameterGroup::ParallelSlalom)
        .add("LapToBeStop", Kind::UInt, value(0), lapToBeStop, 1)
        .add("StartMode", Kind::Long, value(0), field(&PS::startMode), 2)
        .add("MaxGap", Kind::Int64, value(0), fieldOf<PS>(&PS::maxGap), 3)
        .add("IsAutoMaxGap", Kind::Bool, value(false), fieldOf<PS>(&PS::isAutoMaxGap), 4)
        .add("LeftTrackSide", Kind::UInt, value(1073741824), fieldOf<PS>(&PS::leftTrackSide), 5)
        .add("LeftTrackSideDisplayboard", Kind::UInt, value(1073741824), fieldOf<PS>(&PS::leftTrackSideDisplayboard), 6)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), fieldOf<PS>(&PS::isPrintAllNetTimesAtStop), 7)
        .add("DragsterMode", Kind::Long, value(0), field(&PS::dragsterMode), 8)
        .add("IsUsePhaseBracket", Kind::Bool, value(false), fieldOf<PS>(&PS::isUsePhaseBracket), 9)
        .add("IsBreakLineAfterEvent", Kind::Bool, value(false), fieldOf<PS>(&PS::isBreakLineAfterEvent), 10)
        .add("IsStartLikeStop", Kind::Int, value(false), field(&PS::isStartLikeStop), 11)
        .add("IsRankingByChallenges", Kind::Bool, value(false), fieldOf<PS>(&PS::isRankingByChallenges), 12);

    using PC = PrgPcOnline;
    GroupRows(keys, ParameterGroup::PcOnline)
        .add("ResendDataCount", Kind::Int, value(20), field(&PC::resendDataCount), 1)
        .add("CheckEventExist", Kind::Bool, value(false), field(&PC::checkEventExist), 2)
        .add("SendOnlyEventsWithBibNumber", Kind::Bool, value(false), field(&PC::sendOnlyEventsWithBibNumber), 3)
        .add("TimeToConfirm", Kind::Int, value(6), field(&PC::timeToConfirm), 4)
        .add("TimeToInsertNumber", Kind::Int, value(0), field(&PC::timeToInsertNumber), 5)
        .add("IsAlwaysInEdit", Kind::Bool, value(false), field(&PC::isAlwaysInEdit), 6)
        .add("IsPrintTimeImmediately", Kind::Bool, value(false), field(&PC::isPrintTimeImmediately), 7)
        .add("BibMode", Kind::Long, value(0), field(&PC::bibMode), 8)
        .add("AvailableInterval1", Kind::Int64, value(30), field(&PC::availableInterval1), 9)
        .add("AvailableInterval2", Kind::Int64, value(60), field(&PC::availableInterval2), 10)
        .add("AvailableInterval3", Kind::Int64, value(120), field(&PC::availableInterval3), 11)
        .add("TubesCount", Kind::Int64, value(0), field(&PC::tubesCount), 12)
        .add("HoldHoffTimeFastTube", Kind::Int64, value(0), field(&PC::holdHoffTimeFastTube), 13)
        .add("IsPrintSkippedEvents", Kind::Bool, value(true), field(&PC::isPrintSkippedEvents), 14);

    using SJ = PrgShowJumping;
    GroupRows(keys, ParameterGroup::ShowJumping)
        .add("ConcourseType", Kind::Long, value(0), field(&SJ::concourseType), 1)
        .add("IsBreakLineAfterEvent", Kind::Bool, value(true), field(&SJ::isBreakLineAfterEvent), 3)
        .add("PhaseRankType", Kind::Long, value(0), field(&SJ::phaseRankType), 2)
        .add("TableFISE", Kind::Text, value(QStringLiteral("A")), field(&SJ::tableFISE), 4)
        .add("TableFISE2", Kind::Text, value(QStringLiteral("A")), field(&SJ::tableFISE2), 5)
        .add("StartTime", Kind::UInt, value(45), field(&SJ::startTime), 6)
        .add("StartTime2", Kind::UInt, value(45), field(&SJ::startTime2), 7)
        .add("MaxTime", Kind::UInt, value(60), field(&SJ::maxTime), 8)
        .add("MaxTime2", Kind::UInt, value(60), field(&SJ::maxTime2), 9)
        .add("TimeLimit", Kind::UInt, value(120), field(&SJ::timeLimit), 10)
        .add("TimeLimit2", Kind::UInt, value(120), field(&SJ::timeLimit2), 11)
        .add("CoeffMaxTime", Kind::Double, value(1.0), field(&SJ::coeffMaxTime), 12)
        .add("CoeffMaxTime2", Kind::Double, value(1.0), field(&SJ::coeffMaxTime2), 13)
        .add("TypeOfStop", Kind::UInt, value(65535), field(&SJ::typeOfStop), 14)
        .add("TypeOfStop1", Kind::UInt, value(65535), field(&SJ::typeOfStop1), 15)
        .add("TypeOfStart2", Kind::UInt, value(0), field(&SJ::typeOfStart2), 16)
        .add("IsTakeDelayAfterCountdown", Kind::Bool, value(true), field(&SJ::isTakeDelayAfterCountdown), 17)
        .add("IsDeletedAfterPhase1", Kind::Bool, value(true), field(&SJ::isDeletedAfterPhase1), 18)
        .add("IsNoWaitCountdown", Kind::Bool, value(false), field(&SJ::isNoWaitCountdown), 19)
        .add("AddPreviousRuns", Kind::Long, value(0), field(&SJ::addPreviousRuns), 20)
        .add("IsTakeDisqualified", Kind::Bool, value(false), field(&SJ::isTakeDisqualified), 21)
        .add("IsSubtractPenaltyIfMaxTime", Kind::Bool, value(false), field(&SJ::isSubtractPenaltyIfMaxTime), 22)
        .add("IsTakePointForPhase2", Kind::Bool, value(false), field(&SJ::isTakePointForPhase2), 23)
        .add("IsEqualPenaltyEqualRank", Kind::Bool, value(false), field(&SJ::isEqualPenaltyEqualRank), 24)
        .add("IsEqualPenaltyEqualRankFirstPhase", Kind::Bool, value(false),
             field(&SJ::isEqualPenaltyEqualRankFirstPhase), 25)
        .add("IsClockAdvise", Kind::Bool, value(true), field(&SJ::isClockAdvise), 26)
        .add("MaxNumberInRank", Kind::UInt, value(0), field(&SJ::maxNumberInRank), 27)
        .add("IsShowPenaltyOnDisplayboard", Kind::Bool, value(true), field(&SJ::isShowPenaltyOnDisplayboard), 28)
        .add("SecondsForPoint", Kind::Int64, value(50000), field(&SJ::secondsForPoint), 29)
        .add("SecondsForPoint2", Kind::Int64, value(50000), field(&SJ::secondsForPoint2), 30)
        .add("IsAddTimeCorrectionAtEnd", Kind::Bool, value(false), field(&SJ::isAddTimeCorrectionAtEnd), 31)
        .add("IsShowCountdownOnDisplayboard", Kind::Bool, value(true), field(&SJ::isShowCountdownOnDisplayboard), 32)
        .add("AddPenaltyTableC", Kind::Long, value(1), field(&SJ::addPenaltyTableC), 33)
        .add("IsPenaltyFromTarvendo", Kind::Bool, value(false), field(&SJ::isPenaltyFromTarvendo), 34)
        .add("IsNewRaceAfterStop", Kind::Bool, value(false), field(&SJ::isNewRaceAfterStop), 35)
        .add("AvailablePenalty1", Kind::Double, value(0.0), field(&SJ::availablePenalty1), 36)
        .add("AvailablePenalty2", Kind::Double, value(4.0), field(&SJ::availablePenalty2), 37)
        .add("AvailablePenalty3", Kind::Double, value(0.0), field(&SJ::availablePenalty3), 38)
        .add("AvailableTimeCorrection1", Kind::Int64, value(3), field(&SJ::availableTimeCorrection1), 39)
        .add("AvailableTimeCorrection2", Kind::Int64, value(6), field(&SJ::availableTimeCorrection2), 40)
        .add("AvailableTimeCorrection3", Kind::Int64, value(4), field(&SJ::availableTimeCorrection3), 41)
        .add("OptimalTime", Kind::Int64, value(0), field(&SJ::optimalTime), 42)
        .add("DelayRadioBEvent", Kind::Int64, value(0), field(&SJ::delayRadioBEvent), 43, Flag::VersionType1Only);

    using SS = PrgSimpleStopwatch;
    GroupRows(keys, ParameterGroup::SimpleStopwatch)
        .add("LapToBeStop", Kind::UInt, value(0), lapToBeStop, 1)
        .add("TimeLapBlocked", Kind::Int, value(0), field(&SS::timeLapBlocked), 2)
        .add("StopTimeAfterArrival", Kind::Int, value(0), field(&SS::stopTimeAfterArrival), 3)
        .add("IsPrintOnlySplit", Kind::Bool, value(false), field(&SS::isPrintOnlySplit), 4)
        .add("IsStartLikeStop", Kind::Int, value(false), field(&SS::isStartLikeStop), 5)
        .add("IsNewRaceAfterStop", Kind::Int, value(false), field(&SS::isNewRaceAfterStop), 6)
        .add("IsPrintStartTime", Kind::Int, value(false), field(&SS::isPrintStartTime), 7)
        .add("HoldoffTime", Kind::Int, value(0), field(&SS::holdoffTime), 8)
        .add("IsPrintAllNetTimesAtStop", Kind::Int, value(false), field(&SS::isPrintAllNetTimesAtStop), 9)
        .add("IsSingleCountdown", Kind::Bool, value(true), field(&SS::isSingleCountdown), 10)
        .add("BaseTime", Kind::Int64, value(0), field(&SS::countdownBaseTime), 11)
        .add("IsFollowTimeOfDay", Kind::Bool, value(false), field(&SS::isFollowTimeOfDay), 12)
        .add("CurrentLapToBeStop", Kind::Int, value(1), field(&SS::currentLapToBeStop), 13)
        .add("IsAlwaysInEdit", Kind::Bool, value(true), field(&SS::isAlwaysInEdit), 14)
        .add("CurrentHippodromeSequence", Kind::Int, value(-1), field(&SS::currentHippodromeSequence), 15);

    using SW = PrgSwimming;
    GroupRows(keys, ParameterGroup::Swimming)
        .add("IsSessionConfigured", Kind::Bool, value(false), field(&SW::isSessionConfigured), 1)
        .add("TimeFalseStartAnte", Kind::Int64, value(1000), field(&SW::timeFalseStartAnte), 2)
        .add("TimeFalseStartPost", Kind::Int64, value(125), field(&SW::timeFalseStartPost), 3)
        .add("PoolLength", Kind::UInt, value(25), field(&SW::poolLength), 4)
        .add("IsUsingBibNumbers", Kind::Bool, value(false), field(&SW::isUsingBibNumbers), 5)
        .add("IsPrintHeader", Kind::Bool, value(false), field(&SW::isPrintHeader), 6)
        .add("TotalSides", Kind::UInt, value(1), field(&SW::totalSides), 7)
        .add("DeltaManual", Kind::Int64, value(0), field(&SW::deltaManual), 8)
        .add("AutoManual", Kind::Int64, value(0), field(&SW::autoManual), 9)
        .add("AutoTouchpad", Kind::Int64, value(0), field(&SW::autoTouchpad), 10)
        .add("IsPrintManualTime", Kind::Bool, value(true), field(&SW::isPrintManualTime), 11)
        .add("IsPrintTimeDifference", Kind::Bool, value(false), field(&SW::isPrintTimeDifference), 12)
        .add("IsPrintComplete", Kind::Bool, value(false), field(&SW::isPrintComplete), 13)
        .add("IsUsingSpecialLength", Kind::Bool, value(false), field(&SW::isUsingSpecialLength), 14)
        .add("IsLaneNumberFrom0", Kind::Bool, value(false), field(&SW::isLaneNumberFrom0), 15)
        .add("IsDirectionRightToLeft", Kind::Bool, value(false), field(&SW::isDirectionRightToLeft), 16)
        .add("IsBottomToTop", Kind::Bool, value(false), field(&SW::isBottomToTop), 17)
        // The same flag under a second key, read last, so it wins.
        .add("isUsingSpecialLength", Kind::Bool, value(false), field(&SW::isUsingSpecialLength), 18)
        .add("SpecialLengths", Kind::Text, keep(), map(&SW::specialLengths), 19)
        .add("IsAssignRowingEventsOnlyToCurrentRun", Kind::Bool, computed(assignRowingEventsOnlyToCurrentRunDefault),
             field(&SW::isAssignRowingEventsOnlyToCurrentRun), 20)
        .add("IsPrintSkippedTimes", Kind::Bool, value(true), field(&SW::isPrintSkippedTimes), 21)
        .add("IsArmedStartEnabled", Kind::Bool, value(false),
             target<SW>([](const SW &program) { return QVariant(program.isArmedStartEnabled()); },
                        [](SW &program, const QVariant &enabled) { program.setIsArmedStartEnabled(enabled.toBool()); }),
             22)
        .add("IsStaticRankingOnDisplayboard", Kind::Bool, value(false),
             target<SW>([](const SW &program) { return QVariant(program.isStaticRankingOnDisplayboard()); },
                        [](SW &program, const QVariant &enabled) {
                            program.setIsStaticRankingOnDisplayboard(enabled.toBool());
                        }),
             23);

    using TL = PrgTrainingLight;
    GroupRows(keys, ParameterGroup::TrainingLight)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), field(&TL::isPrintAllNetTimesAtStop), 1)
        .add("ConfirmTimeStart", Kind::Int64, value(0), field(&TL::confirmTimeStart), 2)
        .add("ConfirmTimeLap", Kind::Int64, value(0), field(&TL::confirmTimeLap), 3)
        .add("ConfirmTimeStop", Kind::Int64, value(0), field(&TL::confirmTimeStop), 4)
        .add("IsShowInfo", Kind::Bool, value(false), field(&TL::isShowInfo), 5);

    GroupRows(keys, ParameterGroup::VintageCarsTraining)
        .add("TubesSequence", Kind::Text, keep(), recordsOf(&PrgVintageCarsTraining::tubesSequence), 1);
}

namespace {

// Built once: the keys, then each group's reader and writer orders.
const Table &table()
{
    static const Table built = [] {
        Table result;
        RaceParameterKeys::build(result.keys);
        for (const ParameterKey &key : result.keys)
            result.reads[int(key.group)].append(&key);
        result.writes = result.reads;
        for (auto &group : result.writes) {
            std::stable_sort(group.begin(), group.end(), [](const ParameterKey *a, const ParameterKey *b) {
                return a->writeOrder < b->writeOrder;
            });
        }
        return result;
    }();
    return built;
}

const QVector<const ParameterKey *> &groupOf(const QHash<int, QVector<const ParameterKey *>> &groups,
                                             ParameterGroup group)
{
    static const QVector<const ParameterKey *> none;
    const auto found = groups.constFind(int(group));
    return found == groups.cend() ? none : *found;
}

} // namespace

void RaceParameterKeys::build(QVector<ParameterKey> &keys)
{
    addRaceWideKeys(keys);
    addDeviceKeys(keys);
    addProgramKeys(keys);
}

const QVector<ParameterKey> &RaceParameterKeys::all()
{
    return table().keys;
}

const QVector<const ParameterKey *> &RaceParameterKeys::readOrder(ParameterGroup group)
{
    return groupOf(table().reads, group);
}

const QVector<const ParameterKey *> &RaceParameterKeys::writeOrder(ParameterGroup group)
{
    return groupOf(table().writes, group);
}

const ParameterKey *RaceParameterKeys::find(ParameterGroup group, const QString &name)
{
    for (const ParameterKey *key : readOrder(group)) {
        if (key->name == name)
            return key;
    }
    return nullptr;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
