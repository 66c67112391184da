#pragma once
// The athletes of the open race for QML ("AthletesModel"): a bib of -1 stands
// for no bib, display names for printouts and boards, cleaning of athletes
// without bib, and the copy of another race's athletes into the open race.
//
// Thread rules: lives on the GUI thread; QML, setData, isEmpty,
// loadFromIdRace, saveListToDatabase and removeEmptyValues run there.
// getNameByBibNumber may run on any thread: it reads a name cache that a miss
// fills from the race database on the caller's connection, and takes no lock
// of this model. Every write through this model drops the cache. Other
// threads add with addSafe.

#include "biz/athleteslistmodel.h"
#include "entities/vek3enum.h"
#include "models/athletenamecache.h"
#include "models/netsendtasks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

namespace google {
namespace protobuf {
template <typename T> class RepeatedPtrField;
}
} // namespace google
namespace protoVek3 {
class Athlete;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class AthletesListModelEx : public Biz::AthletesListModel
{
    Q_OBJECT

public:
    // The athletes of race (none without one), loaded at once.
    explicit AthletesListModelEx(RunningRace *race, QObject *parent = nullptr);

    // "BibNumber" -1 reads as an invalid QVariant.
    QVariant data(const QModelIndex &index, int role) const override;
    // "BibNumber": null writes -1; the number it already holds writes nothing
    // and answers true. Other roles as the business model.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // Deletes the open race's athletes only (their starting-list rows follow).
    bool clear() override;

    // The display name of the athlete of that bib in the open race, without
    // the Riduzorev rule; empty for an invalid value, no athlete, a shared bib
    // or a failure.
    Q_INVOKABLE QString getName(const QVariant &bibNumber);
    // Deletes the open race's athletes without bib or with bib 0; the list is
    // not reloaded. A failure is logged.
    Q_INVOKABLE void removeEmptyValues();
    // While the open race's network link is active: the "Athletes" document
    // of a copy of the list, built and sent from a pool thread.
    Q_INVOKABLE void sendNetData();

    // --- the "Athletes" network document (athletesdocument.cpp)

    QString convertToJSonString(bool framed);
    // One athlete object as written, and as read (no race set).
    static QJsonObject convertAthleteToJSon(const Athlete &athlete);
    static Entities::EntityPtr<Athlete> convertJSonToAthlete(const QJsonObject &object);
    // A race numbers its athletes up to bib QMAX_ATHLETE_NUMBER: a received
    // list of more is refused whole, before anything is made of it.
    static constexpr int MAX_ATHLETES = Vek3Enum::QMAX_ATHLETE_NUMBER;

    // Replaces the open race's athletes by the received ones (importAthletes),
    // then refreshes what shows athletes; false (logged) when the list holds
    // more than MAX_ATHLETES or the import stopped. data is let go once read
    // (its tree goes when the caller holds no other share of it).
    bool convertJSonArray(QJsonArray data);
    // From any thread, one blocking call into the model's thread: in one
    // transaction the open race's athletes become the received ones (with
    // replace; else they are added). An athlete whose key the race already
    // holds is written in place, so its starting-list rows stay; one without
    // key takes the key of the race's athlete of its bib (written in place
    // too, also when adding), else a new one; a refused
    // athlete is logged and left out. The number stored; -1 (logged) when
    // the import stopped: the race keeps its athletes. received goes once
    // stored, before the list reads the race again.
    int importAthletes(Entities::EntityList<Athlete> received, bool replace = true,
                           const char *function = "Wenlo::Vek3::UI::AthletesListModelEx::convertJSonArray");
    // One Bluetooth packet (athletesbluetooth.cpp): with clearData it
    // replaces the athletes, else adds to them; keys as received. True when
    // every athlete of the packet was stored; a packet that stops is rolled
    // back whole, its clear included.
    bool convertProtobufToAthletes(const google::protobuf::RepeatedPtrField<protoVek3::Athlete> &athletes,
                                   bool clearData);

    // "SURNAME Name" (surname upper-cased, name as stored), trimmed; empty
    // without bib or athlete. With a run, in a Riduzorev single-start race,
    // the athlete is the one of the starting list's Aux of that bib and run.
    QString getNameByBibNumber(const boost::optional<int> &bibNumber, const boost::optional<int> &run);
    // The same with the name's first letter upper-cased, and the nation;
    // false (both cleared) without bib or athlete.
    bool getNameByBibNumber(const boost::optional<int> &bibNumber, const boost::optional<int> &run, QString &name,
                            QString &nation);
    // The surname (upper-cased) and the name apart, trimmed; false (both
    // cleared) without bib or athlete.
    bool getNamePartsByBibNumber(const boost::optional<int> &bibNumber, const boost::optional<int> &run,
                                 QString &surname, QString &name);

    // For writers of the open race's athletes that pass by this model: the
    // names read before are read again.
    void invalidateNames();

    // True when the race database holds no athlete of idRace (also on a
    // failure, logged).
    bool isEmpty(const QVariant &idRace);
    // Shows the athletes of race idRace of the selected database, to be
    // written into the open race by saveListToDatabase. False (logged) on a
    // failure; the list then stays.
    bool loadFromIdRace(const QVariant &idRace);
    // After loadFromIdRace only: in one transaction replaces the open race's
    // athletes by the loaded ones, each given the open race, keys kept. A
    // failure (logged) leaves the table as it was and reloads the list.
    void saveListToDatabase();
    // The starting lists, rankings and results read the athletes again:
    // after athletes were stored from outside the list's own edits.
    void refreshFollowers();

signals:
    void netDataReady(QString netData);

protected:
    Entities::EntityPtr<Athlete> addEntity(const Entities::EntityPtr<Athlete> &entity) override;
    Entities::EntityPtr<Athlete> updateEntity(const Entities::EntityPtr<Athlete> &entity) override;

private:
    // The athlete objects of the list, copied under the model mutex.
    QJsonArray convertToJSonArray() const;
    static QString documentOf(const QJsonArray &data, bool framed);
    AthleteNameCache::Entry findAthlete(int bibNumber, const boost::optional<int> &run);
    AthleteNameCache::Entry namesOf(int bibNumber);
    QVariant idRace() const;

    RunningRace *const m_race;
    // Set by loadFromIdRace until saveListToDatabase wrote the list.
    bool m_holdsOtherRace = false;
    AthleteNameCache m_names;
    // Last: its destructor waits for the sends that read this model.
    NetSendTasks m_sends;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
