// GroupsListModelEx: the "Groups" network document and its sends.

#include "models/groupslistmodelex.h"

#include "app/utils.h"
#include "entities/group.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "models/groupbibslistmodelex.h"
#include "models/netdocumentreader.h"
#include "models/netdocumentwriter.h"
#include "models/netimport.h"
#include "models/nexttoslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QJsonObject>
#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityPtr;
using Entities::Group;

namespace {

// Writing and reading share these names, so changing one alters both the sent and the accepted
// document.
const QString DOCUMENT_TYPE = QStringLiteral("Groups");
const QString KEY_ID = QStringLiteral("idGroup");
const QString KEY_RUN = QStringLiteral("Run");
const QString KEY_GROUP_INDEX = QStringLiteral("GroupIndex");
const QString KEY_NAME = QStringLiteral("GroupName");
const QString KEY_START_TIME = QStringLiteral("StartTime");
const QString KEY_IS_START_GROUP = QStringLiteral("IsStartGroup");
const QString KEY_TOTAL_LAPS = QStringLiteral("TotalLaps");
const QString KEY_HEADER = QStringLiteral("Header");
const QString KEY_BIBS = QStringLiteral("Bibs");

// A boolean as it is; a whole number other than 0 true; anything else false.
bool readStartGroup(const QJsonValue &value)
{
    return value.isBool() ? value.toBool() : NetDocumentReader::toInt32(value) != 0;
}

} // namespace

QJsonArray GroupsListModelEx::convertToJSonArray() const
{
    QJsonArray data;
    // The ranges model locks its own mutex when asked below, while the list mutex is held. This is
    // the groups-first lock order, and taking the two the other way round could deadlock.
    GroupBibsListModelEx *const ranges = groupBibs();
    QMutexLocker locker(&mutex());
    for (const GroupPtr &group : rows()) {
        // Key, run and index are written for each group, because convertJSonToGroup rejects an
        // object without run or index. The optional fields go through put.
        QJsonObject object{{KEY_ID, group->get_Key()},
                           {KEY_RUN, QJsonValue(qint64(group->getRun()))},
                           {KEY_GROUP_INDEX, QJsonValue(qint64(group->getGroupIndex()))}};
        NetDocumentWriter::put(object, KEY_NAME, group->getGroupName());
        NetDocumentWriter::put(object, KEY_START_TIME, group->getStartTime());
        NetDocumentWriter::put(object, KEY_IS_START_GROUP, group->getIsStartGroup());
        NetDocumentWriter::put(object, KEY_TOTAL_LAPS, group->getTotalLaps());
        NetDocumentWriter::put(object, KEY_HEADER, group->getHeader());
        // Bibs is written even without a ranges model, then as an empty array.
        object.insert(KEY_BIBS, ranges ? ranges->convertToJSonArray(group->get_Key()) : QJsonArray());
        data.append(object);
    }
    return data;
}

// Static and without model state, so the sending task can call it from a pool thread without a
// lock.
QString GroupsListModelEx::documentOf(const QJsonArray &data, bool framed)
{
    return NetDocumentWriter::document(DOCUMENT_TYPE, data, framed);
}

QString GroupsListModelEx::convertToJSonString(bool framed)
{
    try {
        return documentOf(convertToJSonArray(), framed);
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::GroupsListModelEx::convertToJSonString",
                                           __FILE__, __LINE__);
        // Callers see a failure as an empty string; the exception does not reach them.
        return QString();
    }
}

void GroupsListModelEx::sendNetData(bool waitEnd)
{
    // The task gets the values: the lists may change while it builds the text.
    const QJsonArray data = convertToJSonArray();
    // The first function holds its own copy of data and does not touch the lists. The second one
    // uses this model, which therefore has to outlive the task; m_sends waits for it on
    // destruction.
    QFuture<void> task = m_sends.sendList(
        m_race, DOCUMENT_TYPE, [data] { return documentOf(data, true); },
        [this](const QString &text) { emit netDataReady(text); });
    // Events run while waiting, so other slots may change this model before the call returns.
    while (waitEnd && !task.isFinished())
        Utils::processEvents(5, 0);
}

GroupsListModelEx::GroupPtr GroupsListModelEx::convertJSonToGroup(const QJsonObject &object,
                                                                  QVector<GroupBibsListModelEx::ReceivedRange> &ranges)
{
    // Returns before ranges is touched, so after a null result the caller must not use what ranges
    // holds.
    if (!NetDocumentReader::isPresent(object, KEY_RUN) || !NetDocumentReader::isPresent(object, KEY_GROUP_INDEX))
        return GroupPtr();
    auto group = GroupPtr::create();
    group->setidGroup(NetDocumentReader::toKey(object, KEY_ID));
    group->setRun(qint64(NetDocumentReader::toInt32(object.value(KEY_RUN))));
    group->setGroupIndex(qint64(NetDocumentReader::toInt32(object.value(KEY_GROUP_INDEX))));
    // A field missing from the object is not set at all, so the new group keeps its initial value
    // for it.
    if (const auto name = NetDocumentReader::text(object, KEY_NAME))
        group->setGroupName(name);
    if (const auto startTime = NetDocumentReader::dateTime(object, KEY_START_TIME))
        group->setStartTime(startTime);
    if (NetDocumentReader::isPresent(object, KEY_IS_START_GROUP))
        group->setIsStartGroup(readStartGroup(object.value(KEY_IS_START_GROUP)));
    if (const auto laps = NetDocumentReader::number(object, KEY_TOTAL_LAPS))
        group->setTotalLaps(laps);
    if (const auto header = NetDocumentReader::number(object, KEY_HEADER))
        group->setHeader(header);
    // Cleared first, so an object without a Bibs array does not inherit ranges from an earlier
    // call.
    ranges.clear();
    if (object.value(KEY_BIBS).isArray())
        ranges = GroupBibsListModelEx::readRanges(object.value(KEY_BIBS).toArray());
    return group;
}

void GroupsListModelEx::convertJSonArray(const QJsonArray &data)
{
    QVector<ReceivedGroup> received;
    // The whole document is read before the store is touched, so an exception while reading leaves
    // the stored groups and the lists as they were.
    try {
        const EntityPtr<Entities::Race> race = m_race ? m_race->race() : EntityPtr<Entities::Race>();
        for (const QJsonValue &element : data) {
            ReceivedGroup item;
            // An element that is not an object becomes an empty one in Qt, has no run and is
            // skipped like any other incomplete group.
            item.group = convertJSonToGroup(element.toObject(), item.ranges);
            if (!item.group)
                continue;
            // convertJSonToGroup leaves the race unset. The open race is put in here, whatever
            // race the sender had.
            item.group->setidRace(race);
            received.append(item);
        }
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::GroupsListModelEx::convertJSonArray",
                                           __FILE__, __LINE__);
        return;
    }

    if (importGroups(received, true, "Wenlo::Vek3::UI::GroupsListModelEx::convertJSonArray") >= 0)
        refreshDependents();
}

int GroupsListModelEx::importGroups(const QVector<ReceivedGroup> &received, bool replace, const char *function)
{
    // Stays -1 unless the work below sets it. The work writes it through a reference, which holds
    // because runOnModelThread waits for the end.
    int complete = -1;
    auto work = [&] {
        // From here the stored groups and the table may differ, so the look-ups scan the ranges
        // until a reload has rebuilt the table.
        invalidateBibGroupMap();
        GroupBibsListModelEx *const ranges = groupBibs();
        const QVariant race = idRace();
        int incomplete = 0;
        const int stored = NetImport::replace(
            [&] {
                if (replace)
                    service().deleteByRace(race);
            },
            received.size(),
            [&](int i) {
                // A refused group throws here, and its ranges go with it.
                service().add(received.at(i).group);
                // The group is stored first, then its ranges, which are handed the stored group. A
                // group with a failed range stays stored but counts as incomplete.
                if (ranges && !ranges->storeRanges(received.at(i).ranges, received.at(i).group))
                    ++incomplete;
            },
            function);
        // With five groups received, one refused and one missing a range, stored is 4, incomplete
        // is 1 and the result is 3.
        complete = stored < 0 ? -1 : stored - incomplete;
        // Also runs after a failed import, since the table was invalidated above and only a reload
        // makes it valid again.
        reloadWithRanges();
    };
    runOnModelThread(work);
    return complete;
}

// Both imports call this after importGroups has returned, so the ranking and the next-to list work
// from the reloaded groups.
void GroupsListModelEx::refreshDependents()
{
    if (!m_race)
        return;
    if (m_race->realTimeRankingModel)
        m_race->realTimeRankingModel->redoRanking(false, false);
    if (m_race->isGroupMode() && m_race->nextToModel)
        m_race->nextToModel->refresh();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
