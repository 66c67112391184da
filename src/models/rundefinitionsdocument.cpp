// RunDefinitionsListModelEx: the "RunDefinitions" network document.

#include "models/rundefinitionslistmodelex.h"

#include "app/utils.h"
#include "biz/rundefinitionfields.h"
#include "database/dbsession.h"
#include "entities/race.h"
#include "entities/rundefinition.h"
#include "entities/wenloexception.h"
#include "models/netdocumentreader.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Biz::RunDefinitionFields;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::RunDefinition;

namespace {

const QString DOCUMENT_TYPE = QStringLiteral("RunDefinitions");
const QString KEY_ID_RUN_DEFINITION = QStringLiteral("idRunDefinition");
const QString KEY_RUN = QStringLiteral("Run");
// Written, never read: the receiver keeps its own.
const char *const NOT_READ = "StartTime";
// The queue of the running program's worker, and the code of a changed run definition.
constexpr int PROGRAM_QUEUE = 3;
constexpr int CODE_RUN_DEFINITION_CHANGED = 15;

// Integers are narrowed to 32 bits first and then widened to the qint64 handed to the field. Text
// leaves the switch for the last return, which also serves a kind the switch does not name.
QVariant receivedValue(const RunDefinitionFields::Field &field, const QJsonValue &value)
{
    switch (field.kind) {
    case RunDefinitionFields::Kind::Integer:
        return qint64(NetDocumentReader::toInt32(value));
    case RunDefinitionFields::Kind::Bool:
        return NetDocumentReader::toBool(value);
    case RunDefinitionFields::Kind::Text:
        break;
    }
    return NetDocumentReader::toText(value);
}

bool belongsTo(const RunDefinition &definition, const QVariant &idRace)
{
    // Keys are compared as text, so a difference in their variant types does not matter. A
    // definition without a race belongs to none.
    const QVariant owner = definition.getidRace() ? definition.getidRace()->getidRace() : QVariant();
    return owner.isValid() && owner.toString() == idRace.toString();
}

} // namespace

QJsonObject RunDefinitionsListModelEx::convertRunDefinitionToJSon(const EntityPtr<RunDefinition> &entity)
{
    QJsonObject object;
    if (!entity)
        return object;
    try {
        object.insert(KEY_ID_RUN_DEFINITION, entity->get_Key());
        object.insert(KEY_RUN, QJsonValue(qint64(entity->getRun())));
        for (const RunDefinitionFields::Field &field : RunDefinitionFields::fields()) {
            // A value that is not set is left out of the object. mergeOne writes only the names it
            // finds, so the receiver keeps its own value there and is not cleared.
            const QVariant value = field.read(*entity);
            if (value.isValid())
                object.insert(QLatin1String(field.name), QJsonValue::fromVariant(value));
        }
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(
            caught.what(), "Wenlo::Vek3::UI::RunDefinitionsListModelEx::convertRunDefinitionToJSon", __FILE__, __LINE__);
        // Gives back an empty object and not the half-filled one, which would already carry a key
        // and a run.
        return QJsonObject();
    }
    return object;
}

QString RunDefinitionsListModelEx::documentOf(const QJsonArray &data, bool framed)
{
    return Utils::createJsonData(DOCUMENT_TYPE, QString(QLatin1String("")), QString(), data, framed);
}

QString RunDefinitionsListModelEx::convertToJSonString(bool framed)
{
    try {
        QJsonArray data;
        {
            // Held only while the rows are read; the document text is put together after the lock
            // is released.
            QMutexLocker locker(&mutex());
            for (const EntityPtr<RunDefinition> &definition : rows())
                data.append(convertRunDefinitionToJSon(definition));
        }
        return documentOf(data, framed);
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::RunDefinitionsListModelEx::convertToJSonString",
                                           __FILE__, __LINE__);
        return QString();
    }
}

QString RunDefinitionsListModelEx::convertToJSonString(const EntityPtr<RunDefinition> &entity, bool framed)
{
    try {
        // A null entity gives an array with one empty object, which mergeOne passes over because
        // it has no run.
        return documentOf(QJsonArray{convertRunDefinitionToJSon(entity)}, framed);
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::RunDefinitionsListModelEx::convertToJSonString",
                                           __FILE__, __LINE__);
        return QString();
    }
}

// Merges a received document in three steps: store all rows in one database session, bring the
// model in line, then tell the running program. Elements that mergeOne turns down are skipped
// without stopping the rest.
void RunDefinitionsListModelEx::convertJSonArray(const QJsonArray &data)
{
    QVector<MergedRow> merged;
    try {
        Dal_QxORM::DbSession session;
        for (const QJsonValue &element : data) {
            if (boost::optional<MergedRow> row = mergeOne(element.toObject()))
                merged.append(*row);
        }
        // Committed before the model is touched, so the views do not show rows the database has
        // not taken. An exception up to here leaves the list as it was and posts no message.
        session.commit();
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::RunDefinitionsListModelEx::convertJSonArray",
                                           __FILE__, __LINE__);
        return;
    }
    applyMergedRows(merged);
    // Posted after the rows are in place, so a receiver that looks at the model finds the new
    // state. Two elements for the same run post two messages.
    for (const MergedRow &row : merged)
        Utils::postMessage(PROGRAM_QUEUE, CODE_RUN_DEFINITION_CHANGED, qint64(row.stored->getRun()), QVariant());
}

boost::optional<RunDefinitionsListModelEx::MergedRow> RunDefinitionsListModelEx::mergeOne(const QJsonObject &received)
{
    // The run is required, since it is the fallback for finding the row when the key does not lead
    // to one.
    if (!NetDocumentReader::isPresent(received, KEY_RUN))
        return boost::none;
    const int run = NetDocumentReader::toInt32(received.value(KEY_RUN));
    const QString key = NetDocumentReader::toKey(received, KEY_ID_RUN_DEFINITION);

    MergedRow row;
    EntityPtr<RunDefinition> definition = service().findRunDefinition(key, false);
    // A key another race's definition holds stays with it: a peer changes
    // only the open race's rows. The open race's row of the run then keeps
    // its own key, a new row gets a new one.
    const bool keyHeldElsewhere = definition && !belongsTo(*definition, idRace());
    if (keyHeldElsewhere)
        definition.reset();
    // Second way to find the row: the same run of the open race under another key.
    if (!definition)
        definition = service().getSingleByRun(idRace(), run, false);
    if (definition)
        row.replacedKey = definition->getidRunDefinition();
    else
        definition = EntityPtr<RunDefinition>::create();
    // Suppose key A arrives for a run the open race holds under B. If A is free, the row moves to
    // A. If another race holds A, the row stays B; with no row for the run either, a new key is
    // made.
    const QString storedKey = !keyHeldElsewhere ? key
        : row.replacedKey.isValid()             ? row.replacedKey.toString()
                                                : NetDocumentReader::newKey();

    definition->setidRace(m_race ? m_race->race() : EntityPtr<Entities::Race>());
    definition->setidRunDefinition(storedKey);
    definition->setRun(run);
    for (const RunDefinitionFields::Field &field : RunDefinitionFields::fields()) {
        const QString name = QLatin1String(field.name);
        if (name != QLatin1String(NOT_READ) && NetDocumentReader::isPresent(received, name))
            field.write(*definition, receivedValue(field, received.value(name)));
    }

    if (!row.replacedKey.isValid()) {
        try {
            // A refused row is reported here and leaves stored null, so the other elements of the
            // document can still be merged.
            row.stored = service().add(definition);
        } catch (const std::exception &caught) {
            Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::RunDefinitionsListModelEx::add",
                                               __FILE__, __LINE__);
        }
    } else {
        // A definition found by its run takes over the received key: its row
        // moves to that key inside the document's transaction.
        bool rekeyed = false;
        try {
            if (row.replacedKey.toString() != storedKey) {
                // The move comes before the update because definition already carries the new key,
                // and the stored row has to be found under it.
                service().changeKey(row.replacedKey, storedKey);
                rekeyed = true;
            }
            row.stored = service().update(definition);
        } catch (const std::exception &caught) {
            Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::RunDefinitionsListModelEx::update",
                                               __FILE__, __LINE__);
            // Only a move that happened is undone: a refused one left the key
            // with whichever row held it.
            if (rekeyed)
                service().changeKey(storedKey, row.replacedKey);
        }
    }
    if (!row.stored)
        return boost::none;
    return row;
}

void RunDefinitionsListModelEx::applyMergedRows(const QVector<MergedRow> &merged)
{
    // The rows are captured by reference, so this call has to finish before the caller's vector
    // goes away.
    runOnModelThread([&] {
        for (const MergedRow &merge : merged) {
            QMutexLocker locker(&mutex());
            // Looked up by the key the row had before the merge, as the list may still hold it
            // under that one. A row not found is appended like a new one.
            const int found = merge.replacedKey.isValid() ? rowOfKey(merge.replacedKey.toString()) : -1;
            int row = found;
            if (found >= 0) {
                rows()[found] = merge.stored;
            } else {
                // The new index is the old size: in a list of 4 rows the new one is announced as
                // row 4 before it is appended.
                row = rows().size();
                beginInsertRows(QModelIndex(), row, row);
                rows().append(merge.stored);
                endInsertRows();
            }
            // Released before the signal, because directly connected slots run inside emit and may
            // want the same mutex.
            locker.unlock();
            emit dataChanged(index(row), index(row));
        }
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
