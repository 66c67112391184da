/*
 * Implements the property access of a run definition: its key, run and heat, descriptive texts,
 * ten lanes and the race it refers to. A write in plain form wraps the value in an optional and
 * goes on to the optional setter, which gives the field and its signal to ChangeRule::assign. A
 * read in plain form goes through ChangeRule::companion, while the getter without the underscore
 * still shows whether a value is present. Nothing is checked against other fields, so rules
 * between columns are up to the caller.
 */
#include "entities/rundefinition.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

RunDefinition::RunDefinition(QObject *parent)
    : QObject(parent)
{
}

// Stores the key directly, without idRunDefinitionChanged; nothing can be connected to the object
// yet at this point.
RunDefinition::RunDefinition(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idRunDefinition(key)
{
}

QString RunDefinition::get_Key() const
{
    // Text form of the key, empty when no key has been set.
    return m_idRunDefinition.toString();
}

QVariant RunDefinition::getidRunDefinition() const
{
    return m_idRunDefinition;
}

void RunDefinition::setidRunDefinition(const QVariant &value)
{
    // Changes what get_Key returns. A container that has filed this object under its old key text
    // is not updated from here.
    ChangeRule::assign(this, m_idRunDefinition, value, &RunDefinition::idRunDefinitionChanged);
}

qlonglong RunDefinition::getRun() const
{
    return m_Run;
}

void RunDefinition::setRun(const qlonglong &value)
{
    // The run is a plain number, so unlike the heat it cannot be marked as absent.
    ChangeRule::assign(this, m_Run, value, &RunDefinition::RunChanged);
}

boost::optional<qint64> RunDefinition::getHeat() const
{
    return m_Heat;
}

void RunDefinition::setHeat(const boost::optional<qint64> &value)
{
    // Pass boost::none for a run definition that is not tied to a heat.
    ChangeRule::assign(this, m_Heat, value, &RunDefinition::HeatChanged);
}

qlonglong RunDefinition::getHeat_() const
{
    // Heat_ has to yield some number even when the heat is absent, and ChangeRule::companion
    // decides which. Compare getHeat with boost::none to test for absence.
    return ChangeRule::companion(m_Heat);
}

void RunDefinition::setHeat(const qlonglong &value)
{
    // Without the wrapping the call would resolve to this same overload and never return. With it,
    // setHeat(0) stores a present 0, and getHeat then tests as true.
    setHeat(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getRaceLength() const
{
    return m_RaceLength;
}

void RunDefinition::setRaceLength(const boost::optional<qint64> &value)
{
    // Takes the length as given: zero and negative numbers are not refused here.
    ChangeRule::assign(this, m_RaceLength, value, &RunDefinition::RaceLengthChanged);
}

qlonglong RunDefinition::getRaceLength_() const
{
    return ChangeRule::companion(m_RaceLength);
}

void RunDefinition::setRaceLength(const qlonglong &value)
{
    // Example: setRaceLength(400) stores an optional holding 400, so getRaceLength and
    // getRaceLength_ then agree. The two can only be confused while the optional is empty.
    setRaceLength(boost::optional<qint64>(value));
}

boost::optional<QString> RunDefinition::getEventName() const
{
    return m_EventName;
}

void RunDefinition::setEventName(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_EventName, value, &RunDefinition::EventNameChanged);
}

QString RunDefinition::getEventName_() const
{
    return ChangeRule::companion(m_EventName);
}

void RunDefinition::setEventName(const QString &value)
{
    // Clearing a text field in a form usually delivers an empty string, and this stores it as a
    // present, blank name. To make the column absent again, call the optional overload.
    setEventName(boost::optional<QString>(value));
}

boost::optional<QString> RunDefinition::getSex() const
{
    return m_Sex;
}

void RunDefinition::setSex(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Sex, value, &RunDefinition::SexChanged);
}

QString RunDefinition::getSex_() const
{
    return ChangeRule::companion(m_Sex);
}

void RunDefinition::setSex(const QString &value)
{
    // The text is passed on unchanged; no list of permitted values is applied.
    setSex(boost::optional<QString>(value));
}

boost::optional<QString> RunDefinition::getStyle() const
{
    return m_Style;
}

void RunDefinition::setStyle(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Style, value, &RunDefinition::StyleChanged);
}

QString RunDefinition::getStyle_() const
{
    return ChangeRule::companion(m_Style);
}

void RunDefinition::setStyle(const QString &value)
{
    setStyle(boost::optional<QString>(value));
}

boost::optional<QString> RunDefinition::getCategory() const
{
    return m_Category;
}

void RunDefinition::setCategory(const boost::optional<QString> &value)
{
    // Compares nothing with the categories of the race or its athletes; the column is a text of
    // its own.
    ChangeRule::assign(this, m_Category, value, &RunDefinition::CategoryChanged);
}

QString RunDefinition::getCategory_() const
{
    return ChangeRule::companion(m_Category);
}

void RunDefinition::setCategory(const QString &value)
{
    setCategory(boost::optional<QString>(value));
}

boost::optional<bool> RunDefinition::getIsRelay() const
{
    return m_IsRelay;
}

void RunDefinition::setIsRelay(const boost::optional<bool> &value)
{
    // The field has three states: true, false and not given. Testing the optional itself only
    // tells whether a value is there, so an optional holding false still counts as set.
    ChangeRule::assign(this, m_IsRelay, value, &RunDefinition::IsRelayChanged);
}

bool RunDefinition::getIsRelay_() const
{
    // Folds the three states into two. Use getIsRelay where not given has to be treated
    // differently from false.
    return ChangeRule::companion(m_IsRelay);
}

void RunDefinition::setIsRelay(const bool &value)
{
    // Wrapping makes setIsRelay(false) an explicit no, which is not the same as never having set
    // the flag.
    setIsRelay(boost::optional<bool>(value));
}

boost::optional<qint64> RunDefinition::getLane1() const
{
    return m_Lane1;
}

void RunDefinition::setLane1(const boost::optional<qint64> &value)
{
    // Each lane has its own field and signal, so a change of one lane does not make bindings on
    // the other nine read again.
    ChangeRule::assign(this, m_Lane1, value, &RunDefinition::Lane1Changed);
}

qlonglong RunDefinition::getLane1_() const
{
    // A lane without an entry still yields a number here; getLane1 shows whether the lane is in
    // use.
    return ChangeRule::companion(m_Lane1);
}

void RunDefinition::setLane1(const qlonglong &value)
{
    // setLane1(0) fills the lane with 0 and does not empty it. Emptying a lane takes
    // setLane1(boost::none), and the same holds for lanes 2 to 10.
    setLane1(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getLane2() const
{
    return m_Lane2;
}

void RunDefinition::setLane2(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Lane2, value, &RunDefinition::Lane2Changed);
}

qlonglong RunDefinition::getLane2_() const
{
    return ChangeRule::companion(m_Lane2);
}

void RunDefinition::setLane2(const qlonglong &value)
{
    setLane2(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getLane3() const
{
    return m_Lane3;
}

void RunDefinition::setLane3(const boost::optional<qint64> &value)
{
    // Lanes may be filled in any order and with gaps: lane 3 can be set while lanes 1 and 2 are
    // absent. The same number in two lanes is not detected.
    ChangeRule::assign(this, m_Lane3, value, &RunDefinition::Lane3Changed);
}

qlonglong RunDefinition::getLane3_() const
{
    return ChangeRule::companion(m_Lane3);
}

void RunDefinition::setLane3(const qlonglong &value)
{
    setLane3(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getLane4() const
{
    return m_Lane4;
}

void RunDefinition::setLane4(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Lane4, value, &RunDefinition::Lane4Changed);
}

qlonglong RunDefinition::getLane4_() const
{
    return ChangeRule::companion(m_Lane4);
}

void RunDefinition::setLane4(const qlonglong &value)
{
    setLane4(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getLane5() const
{
    return m_Lane5;
}

void RunDefinition::setLane5(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Lane5, value, &RunDefinition::Lane5Changed);
}

qlonglong RunDefinition::getLane5_() const
{
    return ChangeRule::companion(m_Lane5);
}

void RunDefinition::setLane5(const qlonglong &value)
{
    setLane5(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getLane6() const
{
    return m_Lane6;
}

void RunDefinition::setLane6(const boost::optional<qint64> &value)
{
    // The lanes are separate members and not an array, so code that walks over them has to name
    // each method or build the property name, such as "Lane6".
    ChangeRule::assign(this, m_Lane6, value, &RunDefinition::Lane6Changed);
}

qlonglong RunDefinition::getLane6_() const
{
    return ChangeRule::companion(m_Lane6);
}

void RunDefinition::setLane6(const qlonglong &value)
{
    setLane6(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getLane7() const
{
    return m_Lane7;
}

void RunDefinition::setLane7(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Lane7, value, &RunDefinition::Lane7Changed);
}

qlonglong RunDefinition::getLane7_() const
{
    return ChangeRule::companion(m_Lane7);
}

void RunDefinition::setLane7(const qlonglong &value)
{
    setLane7(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getLane8() const
{
    return m_Lane8;
}

void RunDefinition::setLane8(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Lane8, value, &RunDefinition::Lane8Changed);
}

qlonglong RunDefinition::getLane8_() const
{
    return ChangeRule::companion(m_Lane8);
}

void RunDefinition::setLane8(const qlonglong &value)
{
    setLane8(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getLane9() const
{
    return m_Lane9;
}

void RunDefinition::setLane9(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Lane9, value, &RunDefinition::Lane9Changed);
}

qlonglong RunDefinition::getLane9_() const
{
    return ChangeRule::companion(m_Lane9);
}

void RunDefinition::setLane9(const qlonglong &value)
{
    setLane9(boost::optional<qint64>(value));
}

boost::optional<qint64> RunDefinition::getLane10() const
{
    return m_Lane10;
}

void RunDefinition::setLane10(const boost::optional<qint64> &value)
{
    // Lane 10 is the last one. Another lane would need its own field, signal and four methods,
    // since nothing here counts the lanes.
    ChangeRule::assign(this, m_Lane10, value, &RunDefinition::Lane10Changed);
}

qlonglong RunDefinition::getLane10_() const
{
    return ChangeRule::companion(m_Lane10);
}

void RunDefinition::setLane10(const qlonglong &value)
{
    setLane10(boost::optional<qint64>(value));
}

boost::optional<QString> RunDefinition::getStartTime() const
{
    return m_StartTime;
}

void RunDefinition::setStartTime(const boost::optional<QString> &value)
{
    // The start time is text and is stored as it comes, without parsing. Sorting by it compares
    // characters, so "9:30" comes after "10:00" unless the hours are padded.
    ChangeRule::assign(this, m_StartTime, value, &RunDefinition::StartTimeChanged);
}

QString RunDefinition::getStartTime_() const
{
    return ChangeRule::companion(m_StartTime);
}

void RunDefinition::setStartTime(const QString &value)
{
    // An empty text counts as a given start time here, so test both the optional and the string
    // before parsing it.
    setStartTime(boost::optional<QString>(value));
}

boost::optional<QString> RunDefinition::getNote() const
{
    return m_Note;
}

void RunDefinition::setNote(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Note, value, &RunDefinition::NoteChanged);
}

QString RunDefinition::getNote_() const
{
    return ChangeRule::companion(m_Note);
}

void RunDefinition::setNote(const QString &value)
{
    setNote(boost::optional<QString>(value));
}

boost::optional<QString> RunDefinition::getExtra() const
{
    return m_Extra;
}

void RunDefinition::setExtra(const boost::optional<QString> &value)
{
    // Stored without interpretation; whoever writes the text and whoever reads it have to agree on
    // its form.
    ChangeRule::assign(this, m_Extra, value, &RunDefinition::ExtraChanged);
}

QString RunDefinition::getExtra_() const
{
    return ChangeRule::companion(m_Extra);
}

void RunDefinition::setExtra(const QString &value)
{
    setExtra(boost::optional<QString>(value));
}

EntityPtr<Race> RunDefinition::getidRace() const
{
    // Gives the reference to the race and not its key, although Race uses the same name for its
    // key. For the key, ask the race itself.
    return m_idRace;
}

void RunDefinition::setidRace(const EntityPtr<Race> &value)
{
    // Changes this side only. The race's own list is not touched, so moving a run definition to
    // another race also means updating RunDefinitions on both races.
    ChangeRule::assign(this, m_idRace, value, &RunDefinition::idRaceChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
