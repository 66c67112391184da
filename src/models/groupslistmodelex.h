#pragma once
// The start groups of the open race for QML ("GroupsModel"), with the tables
// the timing asks on every event: the groups of each run in order (a group's
// position in its run is its group index, and its number is index + 1) and
// the bib membership table of their ranges.
//
// Invariants:
// - groupsByRun and the membership table describe the stored groups and
//   ranges after every refresh; the editing operations store first and end
//   with a refresh, so a look-up after an edit answers from what is stored;
// - a run's stored GroupIndex values are its positions 0, 1, 2 ...: a new
//   group takes the index after the run's highest, and clearGroup renumbers
//   the groups after the deleted one in the same transaction;
// - with isGroupRunEnabled false every run argument means run 1 (copyGroups
//   and clearGroups() excepted).
//
// Thread rules: lives on the GUI thread. The look-ups and the editing
// operations may be called from any thread: each holds the recursive list
// mutex while it reads or writes the tables, and calls the group bib ranges
// model (its own mutex) only after this one: lock order groups model first.
// refresh holds refreshMutex (never from inside a refresh) and takes the
// list mutex after it; an operation releases the list mutex before it
// refreshes. From another thread the tables change at once and the rows and
// views follow on the GUI thread (BaseListModel::refresh). The Riduzorev
// bib conversion asks the starting-lists model before the list mutex is
// taken.

#include "biz/groupslistmodel.h"
#include "models/bibgroupmap.h"
#include "models/groupbibslistmodelex.h"
#include "models/netsendtasks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVector>

#include <boost/optional.hpp>

#include <atomic>
#include <map>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class GroupBibsListModelEx;
class RunningRace;

class GroupsListModelEx : public Biz::GroupsListModel
{
    Q_OBJECT

public:
    using GroupPtr = Entities::EntityPtr<Group>;
    using GroupList = Entities::EntityList<Group>;

    // Groups a run may hold: a group index from this on is refused (logged),
    // so a mistyped group number cannot make thousands of groups.
    static constexpr uint MAX_GROUPS_PER_RUN = 1000;

    // The groups of race (none without one), each with its ranges, in run
    // and GroupIndex order; loaded at once.
    explicit GroupsListModelEx(RunningRace *race, QObject *parent = nullptr);
    // The groups loader gives, for the race's rules (race may be null: no
    // run folding, no laps).
    GroupsListModelEx(RunningRace *race, Loader loader, QObject *parent = nullptr);

    // --- the model (groupslistmodelex.cpp)

    // Loads the groups and rebuilds groupsByRun and the membership table;
    // false (logged) when the load failed, the tables then stay.
    bool refresh() override;
    // (Invokable as the business model's.) Stores the group, then shows it as read back with its ranges; null
    // (logged) when the store refused it, with no row added.
    GroupPtr add(GroupPtr entity) override;
    // Stores the group and puts it, read back, in its row; null (logged)
    // when the store refused it.
    GroupPtr update(GroupPtr entity) override;

    // Shows the groups of race idRace of the selected database, to be written
    // into the open race by saveListToDatabase. False (logged) on a failure.
    bool loadFromIdRace(const QVariant &idRace);
    // After loadFromIdRace only: in one transaction replaces the open race's
    // groups (and so their ranges) by the loaded ones, keys kept, then
    // reloads. A failure (logged) leaves the table as it was.
    void saveListToDatabase();
    // True when the race database holds no group of idRace (also on a
    // failure, logged).
    bool isEmpty(const QVariant &idRace);
    // The row's group, null outside the list.
    GroupPtr getAt(int row) const;
    // Deletes the open race's groups and ranges, on the model's thread (the
    // caller waits).
    void clearAll();
    // Exchanges the stored GroupIndex of two groups, then reloads. The
    // service's exceptions reach the caller.
    void swapGroupIndex(int groupIndex1, const QVariant &idGroup1, int groupIndex2, const QVariant &idGroup2);
    // Unsets TotalLaps of every group of the open race, stored at once.
    // False (logged) when the store refused; nothing then changes.
    bool clearTotalLaps();
    // The network and Bluetooth imports call it when they start replacing
    // the groups: until the next refresh the look-ups scan the ranges.
    void invalidateBibGroupMap();

    // --- editing (groupediting.cpp); each stores, then reloads; a failure
    // is logged and the model reloaded (changeGroupOfBib passes it on).

    // Renames group groupIndex of the run, or creates a group at the run's
    // end (its flag isStarGroup).
    Q_INVOKABLE void addGroup(uint run, uint groupIndex, const QString &name, bool isStarGroup = false);
    // As above, and sets range subGroupIndex of the group to from..to, or
    // adds that range when the group has fewer.
    Q_INVOKABLE void addGroup(uint run, uint groupIndex, uint subGroupIndex, const QString &name, uint from, uint to,
                              bool isStarGroup = false);
    // Puts bib into group groupIndex, creating the groups up to it ("Group
    // n"): a range next to the bib grows, otherwise a range of the bib alone
    // is added.
    void addToGroup(uint run, uint groupIndex, uint bib);
    // Takes bib out of every range of the run (a range is cut in two around
    // it), then puts it into groupIndex when given.
    void changeGroupOfBib(uint run, const boost::optional<uint> &groupIndex, uint bib);
    // Deletes group groupIndex of the run; the later groups move up one index.
    Q_INVOKABLE void clearGroup(uint run, uint groupIndex);
    // Deletes the groups of one run, or of the whole open race.
    Q_INVOKABLE void clearGroups(uint run);
    Q_INVOKABLE void clearGroups();
    // Replaces the groups of toRun with copies of those of fromRun (runs not
    // folded). A failure is logged.
    Q_INVOKABLE void copyGroups(uint fromRun, uint toRun);

    // --- look-ups (grouplookups.cpp)

    Q_INVOKABLE int count(uint run);
    // The highest stored GroupIndex of the run (0 without groups).
    Q_INVOKABLE int maxGroupIndex(uint run);
    // The next and previous 1-based group numbers, for paging.
    uint nextGroupNumber(uint current, uint run);
    uint previousGroupNumber(uint current, uint run);
    // Without groupIndex: some group of the run has a range. With it: the
    // run has that group (and, with subGroupIndex, that range). A
    // subGroupIndex without groupIndex throws boost::bad_optional_access.
    Q_INVOKABLE bool exist(uint run, const boost::optional<uint> &groupIndex = boost::none,
                           const boost::optional<uint> &subGroupIndex = boost::none);
    // The ends of a range, 0 when there is no such range.
    uint getBibFrom(uint run, uint groupIndex, uint subGroupIndex);
    uint getBibTo(uint run, uint groupIndex, uint subGroupIndex);
    // The first group of the run holding the bib; none in forerunner mode.
    boost::optional<uint> getGroup(uint bib, uint run);
    // groupIndex when the bib is in that group of the run; none otherwise.
    // A show-jumping run from 100 is the second phase of run - 99.
    boost::optional<uint> isOfGroup(uint bib, uint run, const boost::optional<uint> &groupIndex);
    // Appends every group of the run holding the bib.
    void findGroupsOfBib(uint bib, uint run, QVector<int> &groupIndexes);
    Q_INVOKABLE QString getGroupName(uint run, uint groupIndex);
    Q_INVOKABLE QString getGroupNameByBibNumber(uint bibNumber, uint run);

    // --- the "Groups" network document (groupsdocument.cpp)

    // While the open race's network link is active: the "Groups" document of
    // a copy of the lists, built and sent from a pool thread; with waitEnd
    // the call returns after the send, running events meanwhile.
    Q_INVOKABLE void sendNetData(bool waitEnd = false);
    QString convertToJSonString(bool framed);
    // A received group and its ranges.
    struct ReceivedGroup
    {
        GroupPtr group;
        QVector<GroupBibsListModelEx::ReceivedRange> ranges;
    };

    // The group of a received object (no race set), its "Bibs" read into
    // ranges; null without "Run" or "GroupIndex".
    static GroupPtr convertJSonToGroup(const QJsonObject &object, QVector<GroupBibsListModelEx::ReceivedRange> &ranges);
    // From any thread, one blocking call into the model's thread: in one
    // transaction the received groups, each with its ranges, replace the
    // open race's (with replace; else they are added), then both models
    // reload. A refused group takes its ranges with it. The number of groups
    // stored with every range; -1 (logged) when the import stopped.
    int importGroups(const QVector<ReceivedGroup> &received, bool replace, const char *function);
    // One Bluetooth packet (groupsbluetooth.cpp): with clearData it replaces
    // the groups and ranges, else adds to them; keys as received; the last
    // packet runs the follow-ups of an import. True when every group and
    // range was stored; a packet that stops is rolled back whole.
    bool convertProtobufToGroups(const google::protobuf::RepeatedPtrField<protoVek3::Group> &groups, bool clearData,
                                 bool lastPacket);
    // From any thread, one blocking call into the model's thread: in one
    // transaction the open race's groups and ranges become the received ones
    // (a refused group takes its ranges with it), then both models reload,
    // the ranking is done again and, in group mode, the next-to list
    // refreshed. A failure that stops the import (logged) keeps the old
    // groups and runs no refresh.
    void convertJSonArray(const QJsonArray &data);
    // The laps of the bib's group, or of group groupNumber (1-based): its
    // TotalLaps when set and not 0, else defaultLaps; 0 while the race has no
    // lapToBeStop, without bib and group, or for a group the run lacks.
    uint getTotalLaps(const boost::optional<uint> &bib, uint run, const boost::optional<uint> &groupNumber,
                      const boost::optional<uint> &defaultLaps);

signals:
    void netDataReady(QString netData);
    void changedFromBackground();

protected:
    GroupPtr readBack(const GroupPtr &stored) override;

private:
    // The ranking is done again and, in group mode, the next-to list refreshed.
    void refreshDependents();
    // The group objects with their "Bibs", copied under the models' mutexes.
    QJsonArray convertToJSonArray() const;
    static QString documentOf(const QJsonArray &data, bool framed);
    void createGroupVector(const GroupList &groups);
    uint foldRun(uint run) const;
    uint riduzorevBib(uint bib, uint run) const;
    // A show-jumping run from 100 stands for its second phase, run - 99.
    uint phaseRun(uint foldedRun) const;
    QVariant idRace() const;
    GroupBibsListModelEx *groupBibs() const;
    // refresh of this model, then of the group bib ranges model.
    void reloadWithRanges();
    // The run's groups in order; empty for a run without groups.
    const GroupList &groupsOf(uint foldedRun) const;
    // A new group of the open race at the end of the folded run.
    GroupPtr createGroup(uint foldedRun, const QString &name, bool isStartGroup);
    // Renames group groupIndex of the folded run, or creates one at its end.
    GroupPtr nameGroup(uint foldedRun, uint groupIndex, const QString &name, bool isStartGroup);
    // Refuses (logged) a group index from MAX_GROUPS_PER_RUN on.
    bool acceptsGroupIndex(uint groupIndex, const char *function) const;
    // The look-ups on an already converted bib and folded run.
    boost::optional<uint> groupOf(quint32 bib, uint foldedRun);
    bool holds(uint foldedRun, uint position, quint32 bib);
    void logFailure(const std::exception &caught, const char *function, unsigned line) const;

    RunningRace *const m_race;
    const Loader m_load;
    // The list refresh loaded last, handed to the rows by the base's loader.
    boost::optional<GroupList> m_staged;
    std::map<uint, GroupList> groupsByRun;
    BibGroupMap bibGroupMap;
    std::atomic<bool> bibGroupMapValid{false};
    std::atomic<bool> forerunnerEnabled{false};
    // Set by loadFromIdRace until saveListToDatabase wrote the list.
    bool m_holdsOtherRace = false;
    QMutex refreshMutex;
    // Last: its destructor waits for the sends that read this model.
    NetSendTasks m_sends;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
