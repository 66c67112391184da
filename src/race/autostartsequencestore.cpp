/*
 * Turns a race's start sequences into one JSON array of objects and back, and keeps that text as a
 * single race parameter. load reads and decodes the parameter, while add encodes the race's
 * current list plus the new entry and rewrites the whole text. Both directions share the key
 * constants below, so renaming one makes sequences already stored lose that field.
 */
#include "race/autostartsequencestore.h"

#include "database/schemaupgrades.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString FIRST_BIB = QStringLiteral("firstBib");
const QString LAST_BIB = QStringLiteral("lastBib");
const QString INCREMENT = QStringLiteral("increment");
const QString START_TIME = QStringLiteral("startTime");
const QString INTERVAL = QStringLiteral("interval");
const QString RUN = QStringLiteral("run");

template <class T>
QJsonValue jsonOf(const boost::optional<T> &value)
{
    // An unset value is written as null, which keeps it distinct from a real 0.
    return value ? QJsonValue(qint64(*value)) : QJsonValue(QJsonValue::Null);
}

template <class T>
boost::optional<T> optionalOf(const QJsonValue &value)
{
    // Null, a missing key and a value of another type all give none, so what jsonOf wrote as null
    // comes back unset.
    return value.isDouble() ? boost::optional<T>(T(value.toDouble())) : boost::none;
}

} // namespace

QString AutostartSequenceStore::toText(const QVector<AutostartSequence> &sequences)
{
    QJsonArray array;
    for (const AutostartSequence &sequence : sequences)
        array.append(QJsonObject{{FIRST_BIB, jsonOf(sequence.firstBib)},
                                 {LAST_BIB, jsonOf(sequence.lastBib)},
                                 {INCREMENT, sequence.increment},
                                 {START_TIME, jsonOf(sequence.startTime)},
                                 {INTERVAL, jsonOf(sequence.interval)},
                                 {RUN, qint64(sequence.run)}});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QVector<AutostartSequence> AutostartSequenceStore::fromText(const QString &text)
{
    QVector<AutostartSequence> sequences;
    // Text that does not parse, or holds no array, yields an empty array and the loop does not
    // run. An element that is not an object still adds a sequence, with its optionals unset and
    // its numbers 0.
    for (const QJsonValue &element : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QJsonObject object = element.toObject();
        AutostartSequence sequence;
        sequence.firstBib = optionalOf<uint>(object.value(FIRST_BIB));
        sequence.lastBib = optionalOf<uint>(object.value(LAST_BIB));
        sequence.increment = object.value(INCREMENT).toInt();
        sequence.startTime = optionalOf<qint64>(object.value(START_TIME));
        sequence.interval = optionalOf<qint64>(object.value(INTERVAL));
        sequence.run = uint(object.value(RUN).toInt());
        sequences.append(sequence);
    }
    return sequences;
}

QVector<AutostartSequence> AutostartSequenceStore::load(RunningRace &race)
{
    return fromText(race.loadStringValue(race.getIdRace(), QLatin1String(Dal_QxORM::AUTOSTART_SEQUENCES_PARAMETER),
                                         QString()));
}

bool AutostartSequenceStore::add(RunningRace &race, const AutostartSequence &sequence)
{
    // Works on a copy, so the race's own list stays as it was if saving fails.
    QVector<AutostartSequence> sequences = race.autostartSequences.get();
    sequences.append(sequence);
    if (!race.saveValue(QLatin1String(Dal_QxORM::AUTOSTART_SEQUENCES_PARAMETER), toText(sequences)))
        return false;
    // Set only after the save succeeded, so the list in memory never shows a sequence that the
    // race file refused.
    race.autostartSequences.set(sequences);
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
