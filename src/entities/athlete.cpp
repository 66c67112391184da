/*
 * Keeps the columns and relations of one athlete and passes each write to ChangeRule::assign,
 * which compares, stores and then emits. A nullable column has two setters: the plain-typed one
 * wraps its value in a present optional and forwards to the optional one, so the comparison and
 * the signal happen in one place. Its two getters read the same member, one as it is and one
 * through ChangeRule::companion. The constructors fill members directly and emit nothing. No
 * setter touches a member other than its own.
 */
#include "entities/athlete.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Athlete::Athlete(QObject *parent)
    : QObject(parent)
{
}

// The key is in place before anything can connect to the object, so idAthleteChanged is not
// emitted for it.
Athlete::Athlete(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idAthlete(key)
{
}

// Worked out from the key on each call: a QVariant holding 12 gives "12", one that was never set
// gives an empty text.
QString Athlete::get_Key() const
{
    return m_idAthlete.toString();
}

QVariant Athlete::getidAthlete() const
{
    return m_idAthlete;
}

// The member is stored before the signal goes out, so a slot on idAthleteChanged already reads the
// new key from here and from get_Key.
void Athlete::setidAthlete(const QVariant &value)
{
    ChangeRule::assign(this, m_idAthlete, value, &Athlete::idAthleteChanged);
}

boost::optional<qint64> Athlete::getBibNumber() const
{
    return m_BibNumber;
}

// Absent and 0 are different values: boost::none over 7 is stored and emitted, and so is 0 over
// boost::none, while 7 over 7 does nothing.
void Athlete::setBibNumber(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_BibNumber, value, &Athlete::BibNumberChanged);
}

qlonglong Athlete::getBibNumber_() const
{
    return ChangeRule::companion(m_BibNumber);
}

// The optional type must be named in this call: passing the bare value on would select this same
// overload and recurse without end.
void Athlete::setBibNumber(const qlonglong &value)
{
    setBibNumber(boost::optional<qint64>(value));
}

boost::optional<QString> Athlete::getSurname() const
{
    return m_Surname;
}

// Optionals go through the general differs, not its QString overload, so an empty text over a
// present empty text is no change, while an empty text over an absent one is.
void Athlete::setSurname(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Surname, value, &Athlete::SurnameChanged);
}

QString Athlete::getSurname_() const
{
    return ChangeRule::companion(m_Surname);
}

// Cannot clear the column: setSurname(QString()) on a new athlete leaves a present empty text and
// emits, though getSurname_ reads empty before and after. Clearing takes boost::none.
void Athlete::setSurname(const QString &value)
{
    setSurname(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getName() const
{
    return m_Name;
}

void Athlete::setName(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Name, value, &Athlete::NameChanged);
}

QString Athlete::getName_() const
{
    return ChangeRule::companion(m_Name);
}

void Athlete::setName(const QString &value)
{
    setName(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getAuxiliaryName() const
{
    return m_AuxiliaryName;
}

void Athlete::setAuxiliaryName(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_AuxiliaryName, value, &Athlete::AuxiliaryNameChanged);
}

QString Athlete::getAuxiliaryName_() const
{
    return ChangeRule::companion(m_AuxiliaryName);
}

void Athlete::setAuxiliaryName(const QString &value)
{
    setAuxiliaryName(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getNation() const
{
    return m_Nation;
}

void Athlete::setNation(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Nation, value, &Athlete::NationChanged);
}

QString Athlete::getNation_() const
{
    return ChangeRule::companion(m_Nation);
}

void Athlete::setNation(const QString &value)
{
    setNation(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getSex() const
{
    return m_Sex;
}

// No list of allowed values is applied, and case counts: "f" over "F" is stored and emitted.
void Athlete::setSex(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Sex, value, &Athlete::SexChanged);
}

QString Athlete::getSex_() const
{
    return ChangeRule::companion(m_Sex);
}

void Athlete::setSex(const QString &value)
{
    setSex(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getBirthDate() const
{
    return m_BirthDate;
}

// Compared as text, not as a date: "2001-5-3" over "2001-05-03" counts as a change.
void Athlete::setBirthDate(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_BirthDate, value, &Athlete::BirthDateChanged);
}

QString Athlete::getBirthDate_() const
{
    return ChangeRule::companion(m_BirthDate);
}

void Athlete::setBirthDate(const QString &value)
{
    setBirthDate(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getCategory() const
{
    return m_Category;
}

void Athlete::setCategory(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Category, value, &Athlete::CategoryChanged);
}

QString Athlete::getCategory_() const
{
    return ChangeRule::companion(m_Category);
}

void Athlete::setCategory(const QString &value)
{
    setCategory(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getGroupName() const
{
    return m_GroupName;
}

void Athlete::setGroupName(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_GroupName, value, &Athlete::GroupNameChanged);
}

QString Athlete::getGroupName_() const
{
    return ChangeRule::companion(m_GroupName);
}

void Athlete::setGroupName(const QString &value)
{
    setGroupName(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getClub() const
{
    return m_Club;
}

void Athlete::setClub(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Club, value, &Athlete::ClubChanged);
}

QString Athlete::getClub_() const
{
    return ChangeRule::companion(m_Club);
}

void Athlete::setClub(const QString &value)
{
    setClub(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getCode() const
{
    return m_Code;
}

void Athlete::setCode(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Code, value, &Athlete::CodeChanged);
}

QString Athlete::getCode_() const
{
    return ChangeRule::companion(m_Code);
}

void Athlete::setCode(const QString &value)
{
    setCode(boost::optional<QString>(value));
}

boost::optional<QString> Athlete::getNotes() const
{
    return m_Notes;
}

void Athlete::setNotes(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Notes, value, &Athlete::NotesChanged);
}

QString Athlete::getNotes_() const
{
    return ChangeRule::companion(m_Notes);
}

void Athlete::setNotes(const QString &value)
{
    setNotes(boost::optional<QString>(value));
}

EntityList<StartingListRelay> Athlete::getStartingListRelays() const
{
    return m_StartingListRelays;
}

void Athlete::setStartingListRelays(const EntityList<StartingListRelay> &value)
{
    ChangeRule::assign(this, m_StartingListRelays, value, &Athlete::StartingListRelaysChanged);
}

EntityPtr<Race> Athlete::getidRace() const
{
    return m_idRace;
}

// Swaps the pointer and tells neither the old race nor the new one; any list kept on their side is
// the caller's to update.
void Athlete::setidRace(const EntityPtr<Race> &value)
{
    ChangeRule::assign(this, m_idRace, value, &Athlete::idRaceChanged);
}

EntityList<StartingList> Athlete::getStartingLists() const
{
    return m_StartingLists;
}

// Identity decides here, so a list of freshly made objects for the same rows replaces the old one
// and emits.
void Athlete::setStartingLists(const EntityList<StartingList> &value)
{
    ChangeRule::assign(this, m_StartingLists, value, &Athlete::StartingListsChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
