#pragma once
// The bib ranges of the start groups of the open race for QML
// ("GroupBibsModel"): a range end of -1 stands for no bib and shows as an
// empty cell; an added or updated range is read back with its group; the
// ranges of another race can be shown and then copied into the open race.
//
// Thread rules: lives on the GUI thread; QML, setData, add, update,
// loadFromIdRace, saveListToDatabase and removeEmptyValues run there (the
// groups model calls add, update and remove while it holds its own mutex:
// lock order groups model first). Other threads add with addSafe; refresh
// may run on any thread (BaseListModel).

#include "biz/groupbibslistmodel.h"
#include "models/netsendtasks.h"

#include <QJsonArray>
#include <QString>
#include <QVariant>
#include <QVector>

namespace google {
namespace protobuf {
template <typename T> class RepeatedPtrField;
}
} // namespace google
namespace protoVek3 {
class GroupBib;
class Group;
} // namespace protoVek3

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class GroupBibsListModelEx : public Biz::GroupBibsListModel
{
    Q_OBJECT

public:
    // The ranges of race (none without one), loaded at once.
    explicit GroupBibsListModelEx(RunningRace *race, QObject *parent = nullptr);

    // "BibFrom" and "BibTo" of -1 read as an invalid QVariant.
    QVariant data(const QModelIndex &index, int role) const override;
    // "BibFrom", "BibTo": null writes -1; the number already held (not 0)
    // writes nothing and answers true. Other roles as the business model.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // (Invokable as the business model's.) Stores the range, then shows it as read back with its group; null
    // (logged) when the store refused it, with no row added.
    Entities::EntityPtr<GroupBib> add(Entities::EntityPtr<GroupBib> entity) override;
    // Stores the range and puts it, read back with its group, in its row;
    // null (logged) when the store refused it.
    Entities::EntityPtr<GroupBib> update(Entities::EntityPtr<GroupBib> entity) override;
    // Deletes the open race's ranges without first bib and closes those
    // without last bib on their first; the list is not reloaded. Logged on a
    // failure.
    Q_INVOKABLE void removeEmptyValues();
    // While the open race's network link is active: the "GroupBibs" document
    // of a copy of the list, built and sent from a pool thread.
    Q_INVOKABLE void sendNetData();

    // Shows the ranges of race idRace of the selected database, to be written
    // into the open race by saveListToDatabase. False (logged) on a failure.
    bool loadFromIdRace(const QVariant &idRace);
    // After loadFromIdRace only: in one transaction adds the loaded ranges,
    // keys kept, to the open race (whose groups the groups model wrote just
    // before), then reloads it and the groups model. A failure (logged)
    // leaves the table as it was.
    void saveListToDatabase();

    // --- the range objects of the network documents (groupbibsdocument.cpp)

    // A received range and the group key it names (null: none).
    struct ReceivedRange
    {
        Entities::EntityPtr<GroupBib> range;
        QString idGroup;
    };

    // The ranges of the group of that key, every range for a null key, in
    // list order; copied under the model mutex.
    QJsonArray convertToJSonArray(const QVariant &idGroup) const;
    // A null key: the "GroupBibs" document; else the bare array of the group.
    QString convertToJSonString(const QVariant &idGroup, bool framed);
    // With a null group the received ranges replace the open race's in one
    // transaction; with a group they are added under it (storeRanges).
    void convertJSonArray(const QJsonArray &data, const Entities::EntityPtr<Entities::Group> &group);
    // The elements that carry both bibs.
    static QVector<ReceivedRange> readRanges(const QJsonArray &data);
    // Inside the caller's transaction, on the model's thread: each range
    // under the current group (current, then the group a range names, read
    // from the race database by the key as received); a range without a
    // current group is dropped, one naming an unknown group ends the reading.
    // A refused range is logged and left out. True when every range was
    // stored.
    bool storeRanges(const QVector<ReceivedRange> &received, Entities::EntityPtr<Entities::Group> current);
    // The ranges of a Bluetooth group (groupsbluetooth.cpp), keys as received.
    static QVector<ReceivedRange> readRanges(const google::protobuf::RepeatedPtrField<protoVek3::GroupBib> &bibs);
    // Adds them under group, in one transaction; true when all were stored.
    bool convertProtobufToGroupBibs(const google::protobuf::RepeatedPtrField<protoVek3::GroupBib> &bibs,
                                    const Entities::EntityPtr<Entities::Group> &group);

signals:
    void netDataReady(QString netData);

protected:
    Entities::EntityPtr<GroupBib> readBack(const Entities::EntityPtr<GroupBib> &stored) override;

private:
    QVariant idRace() const;

    RunningRace *const m_race;
    // Set by loadFromIdRace until saveListToDatabase wrote the list.
    bool m_holdsOtherRace = false;
    // Last: its destructor waits for the sends that read this model.
    NetSendTasks m_sends;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
