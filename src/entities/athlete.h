/*
 * Offers an athlete's row to C++ and QML as Qt properties. A nullable column appears twice, as an
 * optional and as a plain property ending in an underscore; both name the same WRITE method, and
 * the property's type picks the overload. They share a signal too, so a binding on one is
 * refreshed by a write through the other. The race and the starting lists sit beside the columns
 * as ordinary properties filled from outside. Key has no signal, so a binding that must follow a
 * key change should use idAthlete.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"
#include "entities/optionalmetatypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// Forward declarations are enough while these types are only template arguments here; code that
// reaches into the related objects has to include their headers.
class Race;
class StartingList;
class StartingListRelay;

// One competitor of a race (table Athletes). Every column but the key and the race
// may be absent, the bib number included.
class Athlete : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idAthlete READ getidAthlete WRITE setidAthlete NOTIFY idAthleteChanged)
    Q_PROPERTY(boost::optional<qint64> BibNumber READ getBibNumber WRITE setBibNumber NOTIFY BibNumberChanged)
    Q_PROPERTY(qlonglong BibNumber_ READ getBibNumber_ WRITE setBibNumber NOTIFY BibNumberChanged)
    Q_PROPERTY(boost::optional<QString> Surname READ getSurname WRITE setSurname NOTIFY SurnameChanged)
    Q_PROPERTY(QString Surname_ READ getSurname_ WRITE setSurname NOTIFY SurnameChanged)
    Q_PROPERTY(boost::optional<QString> Name READ getName WRITE setName NOTIFY NameChanged)
    Q_PROPERTY(QString Name_ READ getName_ WRITE setName NOTIFY NameChanged)
    Q_PROPERTY(boost::optional<QString> AuxiliaryName READ getAuxiliaryName WRITE setAuxiliaryName NOTIFY AuxiliaryNameChanged)
    Q_PROPERTY(QString AuxiliaryName_ READ getAuxiliaryName_ WRITE setAuxiliaryName NOTIFY AuxiliaryNameChanged)
    Q_PROPERTY(boost::optional<QString> Nation READ getNation WRITE setNation NOTIFY NationChanged)
    Q_PROPERTY(QString Nation_ READ getNation_ WRITE setNation NOTIFY NationChanged)
    Q_PROPERTY(boost::optional<QString> Sex READ getSex WRITE setSex NOTIFY SexChanged)
    Q_PROPERTY(QString Sex_ READ getSex_ WRITE setSex NOTIFY SexChanged)
    Q_PROPERTY(boost::optional<QString> BirthDate READ getBirthDate WRITE setBirthDate NOTIFY BirthDateChanged)
    Q_PROPERTY(QString BirthDate_ READ getBirthDate_ WRITE setBirthDate NOTIFY BirthDateChanged)
    Q_PROPERTY(boost::optional<QString> Category READ getCategory WRITE setCategory NOTIFY CategoryChanged)
    Q_PROPERTY(QString Category_ READ getCategory_ WRITE setCategory NOTIFY CategoryChanged)
    Q_PROPERTY(boost::optional<QString> GroupName READ getGroupName WRITE setGroupName NOTIFY GroupNameChanged)
    Q_PROPERTY(QString GroupName_ READ getGroupName_ WRITE setGroupName NOTIFY GroupNameChanged)
    Q_PROPERTY(boost::optional<QString> Club READ getClub WRITE setClub NOTIFY ClubChanged)
    Q_PROPERTY(QString Club_ READ getClub_ WRITE setClub NOTIFY ClubChanged)
    Q_PROPERTY(boost::optional<QString> Code READ getCode WRITE setCode NOTIFY CodeChanged)
    Q_PROPERTY(QString Code_ READ getCode_ WRITE setCode NOTIFY CodeChanged)
    Q_PROPERTY(boost::optional<QString> Notes READ getNotes WRITE setNotes NOTIFY NotesChanged)
    Q_PROPERTY(QString Notes_ READ getNotes_ WRITE setNotes NOTIFY NotesChanged)
    Q_PROPERTY(EntityList<StartingListRelay> StartingListRelays READ getStartingListRelays WRITE setStartingListRelays NOTIFY StartingListRelaysChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)
    Q_PROPERTY(EntityList<StartingList> StartingLists READ getStartingLists WRITE setStartingLists NOTIFY StartingListsChanged)

public:
    // Leaves the key an invalid QVariant, so Key is empty until setidAthlete is called. A non-null
    // parent deletes the athlete when it is destroyed itself.
    explicit Athlete(QObject *parent = nullptr);
    // A literal 0 does not select this constructor: it converts to a null parent pointer first,
    // and the athlete ends up without a key. Write QVariant(0) for a key of zero; Athlete(5) does
    // arrive here.
    explicit Athlete(const QVariant &key, QObject *parent = nullptr);

    // Virtual from this class on. BaseEntity declares nothing virtual, not even a destructor, so
    // an athlete must not be deleted through a BaseEntity pointer.
    virtual QString get_Key() const;

    QVariant getidAthlete() const;
    // The setters are neither slots nor invokable, so QML reaches them by writing the property,
    // not by calling them.
    void setidAthlete(const QVariant &value);

    boost::optional<qint64> getBibNumber() const;
    // The code moc generates hands over the value in the property's own type: a write to BibNumber
    // lands here, a write to BibNumber_ in the qlonglong overload.
    void setBibNumber(const boost::optional<qint64> &value);
    qlonglong getBibNumber_() const;
    // qlonglong and qint64 are one type in Qt, so nothing is narrowed on the way into the
    // optional. An int argument also prefers this overload.
    void setBibNumber(const qlonglong &value);

    boost::optional<QString> getSurname() const;
    void setSurname(const boost::optional<QString> &value);
    QString getSurname_() const;
    void setSurname(const QString &value);

    boost::optional<QString> getName() const;
    void setName(const boost::optional<QString> &value);
    QString getName_() const;
    void setName(const QString &value);

    boost::optional<QString> getAuxiliaryName() const;
    void setAuxiliaryName(const boost::optional<QString> &value);
    QString getAuxiliaryName_() const;
    void setAuxiliaryName(const QString &value);

    boost::optional<QString> getNation() const;
    void setNation(const boost::optional<QString> &value);
    QString getNation_() const;
    void setNation(const QString &value);

    boost::optional<QString> getSex() const;
    void setSex(const boost::optional<QString> &value);
    QString getSex_() const;
    void setSex(const QString &value);

    boost::optional<QString> getBirthDate() const;
    void setBirthDate(const boost::optional<QString> &value);
    QString getBirthDate_() const;
    void setBirthDate(const QString &value);

    boost::optional<QString> getCategory() const;
    void setCategory(const boost::optional<QString> &value);
    QString getCategory_() const;
    void setCategory(const QString &value);

    boost::optional<QString> getGroupName() const;
    void setGroupName(const boost::optional<QString> &value);
    QString getGroupName_() const;
    void setGroupName(const QString &value);

    boost::optional<QString> getClub() const;
    void setClub(const boost::optional<QString> &value);
    QString getClub_() const;
    void setClub(const QString &value);

    boost::optional<QString> getCode() const;
    void setCode(const boost::optional<QString> &value);
    QString getCode_() const;
    void setCode(const QString &value);

    boost::optional<QString> getNotes() const;
    void setNotes(const boost::optional<QString> &value);
    QString getNotes_() const;
    void setNotes(const QString &value);

    // An empty list does not tell "none" from "not loaded": no flag records whether the relation
    // was ever filled.
    EntityList<StartingListRelay> getStartingListRelays() const;
    void setStartingListRelays(const EntityList<StartingListRelay> &value);

    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

    EntityList<StartingList> getStartingLists() const;
    void setStartingLists(const EntityList<StartingList> &value);

signals:
    // Moc numbers signals in the order they are declared, so this order has to match the property
    // order: idAthleteChanged is 0, BibNumberChanged 1, SurnameChanged 2. Inserting or moving one
    // shifts the numbers of those after it.
    void idAthleteChanged();
    // Can fire while BibNumber_ reads the same: 0 stored over an absent number is a change, yet
    // the companion gives 0 both times.
    void BibNumberChanged();
    void SurnameChanged();
    void NameChanged();
    void AuxiliaryNameChanged();
    void NationChanged();
    void SexChanged();
    void BirthDateChanged();
    void CategoryChanged();
    void GroupNameChanged();
    void ClubChanged();
    void CodeChanged();
    void NotesChanged();
    // Tells that another list was put in; a listed object changing one of its own columns does not
    // raise it.
    void StartingListRelaysChanged();
    void idRaceChanged();
    void StartingListsChanged();

private:
    // Keeps the key in whatever type it was given; get_Key alone turns it into text.
    QVariant m_idAthlete;
    // A default-constructed optional is absent, so the columns from here to m_Notes need no
    // initialiser.
    boost::optional<qint64> m_BibNumber;
    boost::optional<QString> m_Surname;
    boost::optional<QString> m_Name;
    boost::optional<QString> m_AuxiliaryName;
    boost::optional<QString> m_Nation;
    boost::optional<QString> m_Sex;
    boost::optional<QString> m_BirthDate;
    boost::optional<QString> m_Category;
    boost::optional<QString> m_GroupName;
    boost::optional<QString> m_Club;
    boost::optional<QString> m_Code;
    boost::optional<QString> m_Notes;
    EntityList<StartingListRelay> m_StartingListRelays;
    EntityPtr<Race> m_idRace;
    EntityList<StartingList> m_StartingLists;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
