/*
 * Makes the program's enums and list types known to Qt's meta-type system under fixed names, so
 * that their values can be carried by queued signals and looked up by name. It is one function
 * without state of its own; the result lives in Qt's global registry. It has to run before the
 * first queued connection or by-name call that carries one of these types, since Qt looks the name
 * up at that moment. A repeated run does no harm: the same type under the same name gives the same
 * id.
 */
#include "app/appmetatypes.h"

#include "entities/btdevicesenum.h"
#include "entities/duenum.h"
#include "entities/gpsenum.h"
#include "entities/modemenum.h"
#include "entities/poenum.h"
#include "entities/psenum.h"
#include "entities/semaenum.h"
#include "entities/serialenum.h"
#include "entities/sienum.h"
#include "entities/sjenum.h"
#include "entities/ssenum.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "entities/entityptr.h"
#include "entities/ranking.h"
#include "entities/startinglist.h"
#include "proto/protometatypes.h"

#include <QMetaType>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityList;
using Entities::Ranking;
using Entities::StartingList;

// "ResultsListModel::ResultsListMode" and "SetData" are registered with
// their models, "VekNetDevice" and "Result" by the application's parts.
void registerApplicationMetaTypes()
{
    // The types of the Proto part have their own function; calling it here lets one call at
    // start-up cover both groups.
    Proto::registerProtoMetaTypes();
    // A container needs its own entry, because knowing int does not make a vector of int known.
    // The text is written without spaces, the normalised form in which Qt compares signatures.
    qRegisterMetaType<QVector<int>>("QVector<int>");
    // The text must match the type as signal and slot signatures spell it, here with the enum's
    // class but without the outer namespaces. The compiler does not check it against the template
    // argument: a typing error still builds, and a queued signal with that type is then dropped at
    // run time with a warning. When an enum is renamed, change both halves of the line.
    qRegisterMetaType<SIEnum::EditStatus>("SIEnum::EditStatus");
    qRegisterMetaType<SIEnum::UiStatus>("SIEnum::UiStatus");
    qRegisterMetaType<SIEnum::SkipMode>("SIEnum::SkipMode");
    qRegisterMetaType<SIEnum::LapMode>("SIEnum::LapMode");
    qRegisterMetaType<SSEnum::Status>("SSEnum::Status");
    qRegisterMetaType<SSEnum::UiStatus>("SSEnum::UiStatus");
    qRegisterMetaType<SSEnum::Configuration>("SSEnum::Configuration");
    // Names such as Configuration, Status and UiStatus occur in several enum classes, so the class
    // prefix in the text is what keeps the entries apart; a bare "Configuration" could stand for
    // just one of them.
    qRegisterMetaType<POEnum::Configuration>("POEnum::Configuration");
    qRegisterMetaType<POEnum::BibMode>("POEnum::BibMode");
    qRegisterMetaType<SJEnum::Status>("SJEnum::Status");
    qRegisterMetaType<SJEnum::UiStatus>("SJEnum::UiStatus");
    qRegisterMetaType<SJEnum::PhaseRankType>("SJEnum::PhaseRankType");
    qRegisterMetaType<SJEnum::ConcourseType>("SJEnum::ConcourseType");
    qRegisterMetaType<SJEnum::WhenAddTime>("SJEnum::WhenAddTime");
    qRegisterMetaType<SJEnum::TableRankType>("SJEnum::TableRankType");
    qRegisterMetaType<SJEnum::WhenAddPenTabC>("SJEnum::WhenAddPenTabC");
    // Application::setVersionType takes this type as its argument, although the settings hold it
    // as a plain int.
    qRegisterMetaType<Vek3Enum::VersionType>("Vek3Enum::VersionType");
    qRegisterMetaType<Vek3Enum::RaceStatus>("Vek3Enum::RaceStatus");
    qRegisterMetaType<Vek3Enum::Vek3Limits>("Vek3Enum::Vek3Limits");
    qRegisterMetaType<Vek3Enum::QPhysicalChannel>("Vek3Enum::QPhysicalChannel");
    qRegisterMetaType<Vek3Enum::QLogicalChannel>("Vek3Enum::QLogicalChannel");
    qRegisterMetaType<Vek3Enum::PenaltyMode>("Vek3Enum::PenaltyMode");
    qRegisterMetaType<Vek3Enum::RankDisplayMode>("Vek3Enum::RankDisplayMode");
    qRegisterMetaType<Vek3Enum::SpeedUnit>("Vek3Enum::SpeedUnit");
    qRegisterMetaType<Vek3Enum::SpeedMaxRange>("Vek3Enum::SpeedMaxRange");
    qRegisterMetaType<Vek3Enum::RankingType>("Vek3Enum::RankingType");
    qRegisterMetaType<Vek3Enum::RankingSubTypeTime>("Vek3Enum::RankingSubTypeTime");
    qRegisterMetaType<Vek3Enum::RankingSubTypeIntermediate>("Vek3Enum::RankingSubTypeIntermediate");
    qRegisterMetaType<Vek3Enum::RankingSubTypeSpeed>("Vek3Enum::RankingSubTypeSpeed");
    qRegisterMetaType<Vek3Enum::RankingColor>("Vek3Enum::RankingColor");
    qRegisterMetaType<Vek3Enum::DateFormat>("Vek3Enum::DateFormat");
    qRegisterMetaType<Vek3Enum::TimeFormat>("Vek3Enum::TimeFormat");
    qRegisterMetaType<Vek3Enum::RankType>("Vek3Enum::RankType");
    qRegisterMetaType<Vek3Enum::TieMode>("Vek3Enum::TieMode");
    qRegisterMetaType<Vek3Enum::TimePrecision>("Vek3Enum::TimePrecision");
    qRegisterMetaType<Vek3Enum::PointPrecision>("Vek3Enum::PointPrecision");
    qRegisterMetaType<Vek3Enum::ReferenceTimeType>("Vek3Enum::ReferenceTimeType");
    qRegisterMetaType<Vek3Enum::DisplayMode>("Vek3Enum::DisplayMode");
    qRegisterMetaType<Vek3Enum::LastLapsMode>("Vek3Enum::LastLapsMode");
    qRegisterMetaType<Vek3Enum::PenaltyPointVisualizationMode>("Vek3Enum::PenaltyPointVisualizationMode");
    qRegisterMetaType<Vek3Enum::QKeys>("Vek3Enum::QKeys");
    qRegisterMetaType<Vek3Enum::EventFlag>("Vek3Enum::EventFlag");
    qRegisterMetaType<Vek3Enum::RankFlag>("Vek3Enum::RankFlag");
    qRegisterMetaType<Vek3Enum::RadioType>("Vek3Enum::RadioType");
    qRegisterMetaType<Vek3Enum::OrlemTrigger>("Vek3Enum::OrlemTrigger");
    qRegisterMetaType<Vek3Enum::TavixDisplayboardMode>("Vek3Enum::TavixDisplayboardMode");
    qRegisterMetaType<Vek3Enum::EmulatorDisplayboardType>("Vek3Enum::EmulatorDisplayboardType");
    qRegisterMetaType<Vek3Enum::EmulatorPennetType>("Vek3Enum::EmulatorPennetType");
    qRegisterMetaType<GPSEnum::GPSSyncMode>("GPSEnum::GPSSyncMode");
    qRegisterMetaType<ModemEnum::ModemType>("ModemEnum::ModemType");
    qRegisterMetaType<ModemEnum::ModemSerialType>("ModemEnum::ModemSerialType");
    qRegisterMetaType<ModemEnum::ModemStatus>("ModemEnum::ModemStatus");
    qRegisterMetaType<SerialEnum::SerialTickType>("SerialEnum::SerialTickType");
    qRegisterMetaType<SerialEnum::ProtocolType>("SerialEnum::ProtocolType");
    qRegisterMetaType<SerialEnum::SerialSpeedType>("SerialEnum::SerialSpeedType");
    qRegisterMetaType<SerialEnum::SerialType>("SerialEnum::SerialType");
    qRegisterMetaType<SerialEnum::SerialDataType>("SerialEnum::SerialDataType");
    qRegisterMetaType<SerialEnum::SerialChannelType>("SerialEnum::SerialChannelType");
    qRegisterMetaType<SemaEnum::SemaColor>("SemaEnum::SemaColor");
    qRegisterMetaType<SemaEnum::SemaSound>("SemaEnum::SemaSound");
    qRegisterMetaType<SemaEnum::SemaOffMode>("SemaEnum::SemaOffMode");
    qRegisterMetaType<SemaEnum::SemaSequenceType>("SemaEnum::SemaSequenceType");
    qRegisterMetaType<SemaEnum::SemaSequenceMode>("SemaEnum::SemaSequenceMode");
    qRegisterMetaType<SemaEnum::SemaTabType>("SemaEnum::SemaTabType");
    qRegisterMetaType<SemaEnum::SemaDisplayboardMode>("SemaEnum::SemaDisplayboardMode");
    qRegisterMetaType<SemaEnum::SemaVisualizationMode>("SemaEnum::SemaVisualizationMode");
    qRegisterMetaType<SemaEnum::SemaBrightnessMode>("SemaEnum::SemaBrightnessMode");
    qRegisterMetaType<SemaEnum::SemaDisplayboardColor>("SemaEnum::SemaDisplayboardColor");
    qRegisterMetaType<BTDevicesEnum::BTDevicesGPSSyncMode>("BTDevicesEnum::BTDevicesGPSSyncMode");
    qRegisterMetaType<BTDevicesEnum::BTDevicesGPSSyncStatus>("BTDevicesEnum::BTDevicesGPSSyncStatus");
    qRegisterMetaType<PSEnum::Configuration>("PSEnum::Configuration");
    qRegisterMetaType<PSEnum::StartMode>("PSEnum::StartMode");
    qRegisterMetaType<PSEnum::DragsterMode>("PSEnum::DragsterMode");
    qRegisterMetaType<PSEnum::Limits>("PSEnum::Limits");
    qRegisterMetaType<PSEnum::RunPhaseBracket>("PSEnum::RunPhaseBracket");
    qRegisterMetaType<PSEnum::Status>("PSEnum::Status");
    qRegisterMetaType<PSEnum::UiStatus>("PSEnum::UiStatus");
    // A type of its own beside PSEnum::RunPhaseBracket above: the two share the short name, and
    // values of one are not accepted where the other is expected.
    qRegisterMetaType<DUEnum::RunPhaseBracket>("DUEnum::RunPhaseBracket");
    qRegisterMetaType<DUEnum::DUStatusType>("DUEnum::DUStatusType");
    qRegisterMetaType<TLEnum::Configuration>("TLEnum::Configuration");
    qRegisterMetaType<TLEnum::Status>("TLEnum::Status");
    qRegisterMetaType<TLEnum::UiStatus>("TLEnum::UiStatus");
    // The text follows the using declarations above and so has no Entities prefix. A signal that
    // spells its parameter as Entities::EntityList would be looked up under that longer name,
    // which these two lines do not register. Each element type needs its own line, as the template
    // itself cannot be registered.
    qRegisterMetaType<EntityList<StartingList>>("EntityList<StartingList>");
    qRegisterMetaType<EntityList<Ranking>>("EntityList<Ranking>");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
