/*
 * Turns lists of race parameters into compact JSON and back. A write builds one object per record;
 * the matching read passes forEachObject a lambda that turns an object back into a record. Records
 * gather in a local container, which replaces the caller's list only when forEachObject returns
 * true. Both directions share the member-name constants, so renaming one makes earlier texts read
 * as default values.
 */
#include "race/structuredlisttext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace StructuredListText {

namespace {

const QString KEY = QStringLiteral("key");
const QString TIME = QStringLiteral("time");
const QString LOWER_GAP = QStringLiteral("lowerGap");
const QString UPPER_GAP = QStringLiteral("upperGap");
const QString SOUND = QStringLiteral("sound");
const QString COLOR = QStringLiteral("color");
const QString IS_FALSE_START_WINDOW = QStringLiteral("isFalseStartWindow");
const QString FROM_TUBE = QStringLiteral("fromTube");
const QString TO_TUBE = QStringLiteral("toTube");

QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A JSON number that is an integer; 0 for anything else.
qint64 toInt64(const QJsonValue &value)
{
    // The variant's type tells an integer from a fraction, so 1.5 gives 0 rather than a truncated
    // 1.
    const QVariant number = value.toVariant();
    return number.type() == QVariant::LongLong ? number.toLongLong() : 0;
}

// Runs take on every object of a non-empty text; false for an empty text.
bool forEachObject(const QString &text, const std::function<void(const QJsonObject &)> &take)
{
    if (text.isEmpty())
        return false;
    // A parse error or a top-level object gives an empty array here: take never runs, yet the
    // result is true, and that is how the caller's list ends up empty.
    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            take(element.toObject());
    }
    return true;
}

} // namespace

QString write(const QMap<int, RunningRace::ReferenceData> &references)
{
    QJsonArray array;
    for (auto entry = references.cbegin(); entry != references.cend(); ++entry) {
        // QJsonObject sorts its members by name, so their order in this initializer does not
        // affect the text.
        array.append(QJsonObject{{KEY, QJsonArray{entry.key()}},
                                 {TIME, entry.value().Time},
                                 {LOWER_GAP, entry.value().LowerGap},
                                 {UPPER_GAP, entry.value().UpperGap}});
    }
    return compact(array);
}

void read(const QString &text, QMap<int, RunningRace::ReferenceData> &references)
{
    QMap<int, RunningRace::ReferenceData> read;
    if (!forEachObject(text, [&](const QJsonObject &object) {
            // A missing or empty key array reads as channel 0. insert overwrites, so of two
            // objects with the same channel the later one wins.
            read.insert(static_cast<int>(toInt64(object.value(KEY).toArray().at(0))),
                        {toInt64(object.value(TIME)), toInt64(object.value(LOWER_GAP)),
                         toInt64(object.value(UPPER_GAP))});
        }))
        return;
    references = read;
}

QString write(const QMap<SemaIntervalKey, SemaInterval> &intervals)
{
    QJsonArray array;
    for (auto entry = intervals.cbegin(); entry != intervals.cend(); ++entry) {
        array.append(QJsonObject{{KEY, QJsonArray{entry.key().first, entry.key().second}},
                                 {TIME, entry.value().time},
                                 {SOUND, entry.value().sound},
                                 {COLOR, entry.value().color},
                                 {IS_FALSE_START_WINDOW, entry.value().isFalseStartWindow}});
    }
    return compact(array);
}

void read(const QString &text, QMap<SemaIntervalKey, SemaInterval> &intervals)
{
    QMap<SemaIntervalKey, SemaInterval> read;
    if (!forEachObject(text, [&](const QJsonObject &object) {
            const QJsonArray key = object.value(KEY).toArray();
            SemaInterval interval;
            // toInt gives 0 for a fraction or a number beyond 32 bits, and toBool below gives
            // false for anything but a JSON boolean, a 1 included.
            interval.time = object.value(TIME).toInt();
            interval.sound = object.value(SOUND).toInt();
            interval.color = object.value(COLOR).toInt();
            interval.isFalseStartWindow = object.value(IS_FALSE_START_WINDOW).toBool();
            read.insert({key.at(0).toInt(), key.at(1).toInt()}, interval);
        }))
        return;
    intervals = read;
}

QString write(const QVector<TubeStep> &steps)
{
    QJsonArray array;
    for (const auto &step : steps)
        array.append(QJsonObject{{FROM_TUBE, step.fromTube}, {TO_TUBE, step.toTube}});
    return compact(array);
}

void read(const QString &text, QVector<TubeStep> &steps)
{
    QVector<TubeStep> read;
    // Going through the text lets a quoted "3" read as 3, which the other lists read as 0; 2.5
    // fails the conversion and gives 0.
    const auto integer = [](const QJsonValue &value) { return value.toVariant().toString().toInt(); };
    if (!forEachObject(text, [&](const QJsonObject &object) {
            read.append({integer(object.value(FROM_TUBE)), integer(object.value(TO_TUBE))});
        }))
        return;
    steps = read;
}

} // namespace StructuredListText
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
