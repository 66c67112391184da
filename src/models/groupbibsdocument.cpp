// GroupBibsListModelEx: the range objects of the "GroupBibs" and "Groups"
// network documents, and the "GroupBibs" sends.

#include "models/groupbibslistmodelex.h"

#include "biz/groupsbiz.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/wenloexception.h"
#include "models/netdocumentreader.h"
#include "models/netdocumentwriter.h"
#include "models/netimport.h"
#include "race/runningrace.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUuid>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityList;
using Entities::EntityPtr;
using Entities::Group;
using Entities::GroupBib;

namespace {

const QString DOCUMENT_TYPE = QStringLiteral("GroupBibs");
// The same four keys serve convertToJSonArray and readRanges, so a sent document can be read back;
// a renamed key has to change on both sides at once.
const QString KEY_ID = QStringLiteral("idGroupBib");
const QString KEY_GROUP = QStringLiteral("idGroup");
const QString KEY_FROM = QStringLiteral("BibFrom");
const QString KEY_TO = QStringLiteral("BibTo");
const char *const READ_FUNCTION = "Wenlo::Vek3::UI::GroupBibsListModelEx::convertJSonArray";

// A range without a group gives a null string here, so it still appears in the array of all
// ranges, with an empty text as its group.
QString groupKeyOf(const GroupBib &range)
{
    const EntityPtr<Group> group = range.getidGroup();
    return group ? group->get_Key() : QString();
}

} // namespace

QJsonArray GroupBibsListModelEx::convertToJSonArray(const QVariant &idGroup) const
{
    QJsonArray data;
    // A null string means no filter. A given key is compared as text with get_Key(), so it has to
    // come in that same form.
    const QString wanted = idGroup.isNull() ? QString() : idGroup.toString();
    QMutexLocker locker(&mutex());
    for (const EntityPtr<GroupBib> &range : rows()) {
        const QString group = groupKeyOf(*range);
        if (!wanted.isNull() && group != wanted)
            continue;
        // The stored ends go out unchanged: an open end is written as -1, not as the empty value
        // that data() gives to QML.
        data.append(QJsonObject{{KEY_ID, range->get_Key()},
                                {KEY_GROUP, group},
                                {KEY_FROM, QJsonValue(qint64(range->getBibFrom()))},
                                {KEY_TO, QJsonValue(qint64(range->getBibTo()))}});
    }
    return data;
}

QString GroupBibsListModelEx::convertToJSonString(const QVariant &idGroup, bool framed)
{
    try {
        const QJsonArray data = convertToJSonArray(idGroup);
        // The bare array of one group carries no document head, and framed has no effect on it.
        if (!idGroup.isNull())
            return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        return NetDocumentWriter::document(DOCUMENT_TYPE, data, framed);
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::GroupBibsListModelEx::convertToJSonString",
                                           __FILE__, __LINE__);
        return QString();
    }
}

void GroupBibsListModelEx::sendNetData()
{
    // The task gets the values: the list may change while it builds the text.
    const QJsonArray data = convertToJSonArray(QVariant());
    // The builder holds only its copy of the array and touches no model state, so it needs no
    // mutex while it runs.
    m_sends.send(
        m_race,
        [data] { return NetDocumentWriter::document(DOCUMENT_TYPE, data, true); },
        [this](const QString &text) { emit netDataReady(text); });
}

QVector<GroupBibsListModelEx::ReceivedRange> GroupBibsListModelEx::readRanges(const QJsonArray &data)
{
    QVector<ReceivedRange> ranges;
    for (const QJsonValue &element : data) {
        // An element that is no JSON object turns into an empty one, so the test for both bibs
        // below skips it too.
        const QJsonObject object = element.toObject();
        if (!NetDocumentReader::isPresent(object, KEY_FROM) || !NetDocumentReader::isPresent(object, KEY_TO))
            continue;
        ReceivedRange received;
        received.range = EntityPtr<GroupBib>::create();
        received.range->setidGroupBib(NetDocumentReader::toKey(object, KEY_ID));
        received.range->setBibFrom(qint64(NetDocumentReader::toInt32(object.value(KEY_FROM))));
        received.range->setBibTo(qint64(NetDocumentReader::toInt32(object.value(KEY_TO))));
        // Without a group key idGroup stays null, which tells storeRanges to keep the group it is
        // at.
        if (NetDocumentReader::isPresent(object, KEY_GROUP))
            received.idGroup = NetDocumentReader::toKey(object, KEY_GROUP);
        ranges.append(received);
    }
    return ranges;
}

// The current group carries over from one element to the next. If the elements name A, nothing and
// B, the first two ranges go under A and the third under B, with one group read for A and one for
// B.
bool GroupBibsListModelEx::storeRanges(const QVector<ReceivedRange> &received, EntityPtr<Group> current)
{
    Biz::GroupsBiz groups;
    int stored = 0;
    for (const ReceivedRange &element : received) {
        // The received key is brought into the form of get_Key() before the comparison, so braces
        // or capitals in it cause no second read of the group already at hand.
        if (!element.idGroup.isNull()
            && (!current || current->get_Key() != QUuid(element.idGroup).toString(QUuid::WithoutBraces))) {
            try {
                // A read that throws and a read that finds nothing both leave current null and so
                // take the same exit below.
                current = groups.getSingle(element.idGroup, true);
            } catch (const std::exception &) {
                current.reset();
            }
            if (!current) {
                Exceptions::inlineExceptionHandler("received bib ranges name a group the race does not hold",
                                                   READ_FUNCTION, __FILE__, __LINE__);
                // Leaving here undoes nothing: the ranges added so far belong to the caller's
                // transaction.
                return false;
            }
        }
        // A range dropped here is not counted in stored, so the result becomes false.
        if (!current)
            continue;
        element.range->setidGroup(current);
        stored += NetImport::storeOne([&] { service().add(element.range); }, READ_FUNCTION) ? 1 : 0;
    }
    // One refused range out of three gives 2 against 3 and so false; an empty list gives true.
    return stored == received.size();
}

void GroupBibsListModelEx::convertJSonArray(const QJsonArray &data, const EntityPtr<Group> &group)
{
    const QVector<ReceivedRange> received = readRanges(data);
    // The lambda refers to the locals and parameters of this call, so it must have finished before
    // convertJSonArray returns.
    auto work = [&] {
        const QVariant race = idRace();
        NetImport::replace(
            [&] {
                if (group)
                    return;
                for (const EntityPtr<GroupBib> &range : service().listFilter(race))
                    service().remove(range);
            },
            1, [&](int) { storeRanges(received, group); }, READ_FUNCTION);
        // The rows are read anew from the store and not taken from the received data, so the list
        // shows what was really written.
        refresh();
    };
    runOnModelThread(work);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
