#pragma once
// The starting list of the open race for QML, the timing programs and the
// service worker: "StartingListModel" (every row, of the run and heat set in
// run and heat) and "NextStartingListModel" (only the bibs without a valid
// start, the athletes still to start). Each row is shown joined with its
// athlete, found by bib in an index (in a Riduzorev run after the first, by
// the row's Aux) that a load brings up to date by the athletes that changed
// since it was read (all of them when the file no longer notes which). An
// athlete it reads as a ranking of the race shows it is the ranking's copy,
// which the results then show too: the race holds it once. In
// forerunner mode the list is empty. The model keeps the next row due to
// start automatically, and builds and moves planned start times.
//
// Thread rules: lives on the GUI thread; QML, insert, insertAutoStart,
// addTimeAutoStart, the clearing and the setters run there. From any thread,
// under the model mutex: the reads (getElement, exist, getStartingLists,
// getStartListString, isRiduzorevRun, getOldBibNumberRiduzorev,
// getAllBibNumberFromReferenceRiduzorev, getBibNumberChallenge),
// nextAutoStart, refreshNextAutoStart and refreshAthleteList. addElement and
// removeElement may be called from a worker: they hand the change of the
// rows to the GUI thread and wait for it, holding no lock meanwhile.

#include "biz/startinglistslistmodel.h"
#include "models/netsendtasks.h"
#include "orm/changestamp.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <atomic>

namespace google {
namespace protobuf {
template <typename T> class RepeatedPtrField;
}
} // namespace google
namespace protoVek3 {
class StartingListItem;
}

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Athlete;
}
namespace UI {

class RunningRace;

class StartingListsListModelEx : public Biz::StartingListsListModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant run READ run WRITE setRun NOTIFY runChanged)
    Q_PROPERTY(QVariant heat READ heat WRITE setHeat NOTIFY heatChanged)

public:
    using StartingListPtr = Entities::EntityPtr<Entities::StartingList>;

    enum ExRoles {
        SurnameRole = Qt::UserRole + 100,
        NameRole,
        AuxiliaryNameRole,
        NationRole,
        SexRole,
        BirthDateRole,
        CategoryRole,
        GroupNameRole,
        ClubRole,
        AthleteNotesRole
    };

    // The rows of race (none without one) of every run and heat.
    explicit StartingListsListModelEx(RunningRace *race = nullptr, bool onlyNotStarted = false,
                                      QObject *parent = nullptr);
    // The rows of one run.
    StartingListsListModelEx(RunningRace *race, uint run, bool onlyNotStarted, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Deletes the open race's rows only.
    bool clear() override;

    QVariant run() const;
    QVariant heat() const;
    // A different value reloads the list and is announced; an equal one does nothing.
    void setRun(const QVariant &run);
    void setHeat(const QVariant &heat);

    // Puts a new row built from the map at list position row (0 .. rowCount)
    // and moves the run's later rows one place down the starting order (all
    // of them when the map has no "RowIndex"), in one transaction: on a
    // failure (logged) nothing is stored or shown. False for a row outside
    // the list.
    Q_INVOKABLE bool insert(int row, const QVariantMap &entityMap);
    // The bibs of the first seven rows, comma-separated, ",..." when more.
    Q_INVOKABLE QString getStartListString();
    // Rebuilds the athlete index from the open race's athletes.
    Q_INVOKABLE void refreshAthleteList();
    // The athlete index by bib (the one a bib's athletes took last) when it
    // was read at stamp, shared with this list; none for another version.
    boost::optional<QHash<QString, Entities::EntityPtr<Entities::Athlete>>>
    athleteIndexAt(const Orm::TableStamp &stamp) const;
    // The index's athletes that a ranking of the race shows alike become the
    // ranking's copies: for a list that read its athletes before the
    // rankings were made.
    void shareRankingsAthletes();
    // The highest RowIndex of the run; 0 without one or on a failure (logged).
    Q_INVOKABLE int maxStartListIndex(uint run);
    // One row per bib from fromNumber to toNumber (either way) in steps of
    // increment, after the run's last row; with a start time and date, the
    // k-th row starts at that wall-clock time plus k x interval seconds.
    // False for an increment below 1, or (logged and printed) when a row is
    // refused; the rows made before stay.
    Q_INVOKABLE bool insertAutoStart(int fromNumber, int toNumber, int run, int increment,
                                     const QVariant &interval = QVariant(), const QString &startTime = QString(),
                                     const QString &startDate = QString());
    // Moves the planned start times of the run's rows of the list (bibs from
    // fromNumber to toNumber, of start group group, each when given) by
    // addTime and addDate days. False (logged and printed) when a row with a
    // start time cannot be moved; the rows moved before stay moved.
    Q_INVOKABLE bool addTimeAutoStart(const QVariant &fromNumber, const QVariant &toNumber, int run,
                                      const QVariant &group, const QString &addTime, const QString &addDate);
    // Delete the open race's rows (of one run), then reload.
    Q_INVOKABLE void clearStartingLists();
    Q_INVOKABLE void clearStartingLists(uint run);
    // Deletes the open race's rows without bib, then reloads.
    Q_INVOKABLE void removeEmptyValues();
    // Whether the race has a row of that bib and run (and heat); false on a failure (logged).
    Q_INVOKABLE bool exist(int bibNumber, int run, const QVariant &heat = QVariant());
    // While the open race's network link is active: the "StartingLists"
    // document of a copy of the list, built and sent from a pool thread.
    Q_INVOKABLE void sendNetData();
    // In a Riduzorev race: whether a row of the list in run has an Aux.
    Q_INVOKABLE bool isRiduzorevRun(uint run);
    // Takes the row out of the list; the database keeps it.
    Q_INVOKABLE bool removeFromList(StartingListPtr entity);

    // Completes a caller's row (open race, key, RowIndex after the run's
    // last) and adds it; false (logged and printed) when refused.
    bool addElement(StartingListPtr entity);
    // The race's row of bib and run (and heat); null when none or on a failure (logged).
    StartingListPtr getElement(int bibNumber, int run, const boost::optional<int> &heat = boost::none);
    // Takes the started bib's row (the first shown of bib and run, and heat
    // when given) out of this list, the database keeps it; whether there
    // was one in the list.
    bool removeElement(int bibNumber, int run, const boost::optional<int> &heat = boost::none);
    // The first row of bib and run (an unset field reads 0), -1 without one.
    int rowOfBib(int bibNumber, int run) const;
    // A copy of the rows; empty in forerunner mode.
    Entities::EntityList<Entities::StartingList> getStartingLists();
    // The bib under which the athlete started the first run.
    int getOldBibNumberRiduzorev(int bibNumber, int run);
    Entities::EntityList<Entities::StartingList> getAllBibNumberFromReferenceRiduzorev(int referenceBib, int run);
    // In a challenge run, the bib of heat and lane: none for a position
    // before the list or an empty list, 0 past its end.
    boost::optional<int> getBibNumberChallenge(int run, int heat, int lane);
    // The next row due to start automatically, null when none.
    StartingListPtr nextAutoStart() const;
    // Asks the race database for it again; a failure (logged) keeps the previous one.
    void refreshNextAutoStart();

    // --- the "StartingLists" network document (startinglistsdocument.cpp)

    QString convertToJSonString(bool framed);
    // One entry object as written, and as read (no race set).
    static QJsonObject convertStartingListToJSon(const Entities::StartingList &entry);
    static StartingListPtr convertJSonToStartingList(const QJsonObject &object);
    // Replaces the open race's starting list by the received entries
    // (importStartingLists).
    void convertJSonArray(const QJsonArray &data);
    // From any thread, one blocking call into the model's thread: in one
    // transaction every entry of the open race (whatever the list shows) is
    // replaced by the received ones (with replace; else they are added),
    // then the list is loaded again. A refused entry is logged and left out.
    // The number stored; -1 (logged) when the import stopped: the race keeps
    // its entries.
    int importStartingLists(const Entities::EntityList<Entities::StartingList> &received, bool replace = true,
                                const char *function = "Wenlo::Vek3::UI::StartingListsListModelEx::convertJSonArray");
    // One Bluetooth packet (startinglistsbluetooth.cpp): with clearData it
    // replaces the entries, else adds to them; keys as received. True when
    // every entry was stored; a packet that stops is rolled back whole.
    bool convertProtobufToStartingLists(
        const google::protobuf::RepeatedPtrField<protoVek3::StartingListItem> &items, bool clearData);

signals:
    void runChanged();
    void heatChanged();
    void netDataReady(QString netData);

private:
    // The entry objects of the list, copied under the model mutex.
    QJsonArray convertToJSonArray() const;
    static QString documentOf(const QJsonArray &data, bool framed);
    Entities::EntityList<Entities::StartingList> load();
    QVariant idRace() const;
    bool isRiduzorev() const;
    // The athlete shown with the row; null when none. Under the mutex.
    Entities::EntityPtr<Entities::Athlete> athleteOf(const Entities::StartingList &row) const;
    QVariant groupModeData(const Entities::StartingList &row, int role) const;
    void printError(const char *format, const boost::optional<qint64> &bibNumber) const;
    // Rebuilds the athlete index; with onlyWhenChanged, not when the file's
    // version of its athletes is the one the index was read at on this
    // connection.
    void readAthletes(bool onlyWhenChanged);
    // Brings the index from version from of the file's athletes to version
    // to by the athletes that changed between; false, changing nothing, when
    // the file no longer notes every change between.
    bool readChangedAthletes(qint64 from, qint64 to);
    // A ranking's copy of athlete where it reads alike, else athlete.
    Entities::EntityPtr<Entities::Athlete> sharedCopyOf(const Entities::EntityPtr<Entities::Athlete> &athlete) const;

    RunningRace *const m_race;
    const bool m_onlyNotStarted;
    std::atomic<bool> m_forerunner{false};
    // Guarded by the model mutex.
    QVariant m_run;
    QVariant m_heat;
    QHash<QString, Entities::EntityPtr<Entities::Athlete>> m_athletes;
    // The bib of every athlete with one, by key: where a changed athlete was.
    QHash<QString, qint64> m_athleteBibs;
    Orm::TableStamp m_athletesStamp;
    StartingListPtr m_nextAutoStart;
    // Last: its destructor waits for the sends that read this model.
    NetSendTasks m_sends;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
