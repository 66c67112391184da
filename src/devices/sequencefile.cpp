/*
 * Converts sequence steps to JSON objects and reads a whole sequence file back into steps. Both
 * directions share the same four member names, so what is written is found again when read.
 * Reading is all or nothing: the first bad step discards the file, and the caller never gets part
 * of a sequence.
 */
#include "devices/sequencefile.h"

#include "entities/semaenum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString TIME = QStringLiteral("Time");
const QString SOUND = QStringLiteral("Sound");
const QString COLOR = QStringLiteral("Color");
const QString WINDOW = QStringLiteral("IsFalseStartWindow");

// A whole number within [low, high] into out; an absent member gives 0.
bool readWhole(const QJsonObject &object, const QString &key, qint64 low, qint64 high, qint64 &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        out = 0;
        // An absent member is accepted only where 0 is within the allowed range.
        return low <= 0 && 0 <= high;
    }
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range is tested on the double, before the cast, because converting a value that does not
    // fit is undefined. 3.0 passes, 2.5 does not.
    if (std::floor(number) != number || number < double(low) || number > double(high))
        return false;
    out = qint64(number);
    return true;
}

} // namespace

QJsonObject sequenceStepObject(const SequenceFileStep &step)
{
    return QJsonObject{{TIME, step.seconds}, {SOUND, step.sound}, {COLOR, step.color}, {WINDOW, step.isFalseStartWindow}};
}

boost::optional<QVector<SequenceFileStep>> readSequenceFile(const QByteArray &text)
{
    // Tested before parsing, so an oversized text costs no parsing.
    if (text.size() > SEQUENCE_FILE_MAX_BYTES)
        return boost::none;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return boost::none;
    const QJsonValue sequence = document.object().value(QStringLiteral("Sequence"));
    if (!sequence.isArray())
        return boost::none;
    QVector<SequenceFileStep> steps;
    for (const QJsonValue &element : sequence.toArray()) {
        if (!element.isObject())
            return boost::none;
        const QJsonObject object = element.toObject();
        SequenceFileStep step;
        qint64 sound = 0;
        qint64 color = 0;
        const QJsonValue window = object.value(WINDOW);
        if (!readWhole(object, TIME, -SEQUENCE_FILE_MAX_SECONDS, SEQUENCE_FILE_MAX_SECONDS, step.seconds)
            || !readWhole(object, SOUND, SemaEnum::NO_SEMA_SOUND, SemaEnum::SEMA_SOUND_LONG_BOOP, sound)
            || !readWhole(object, COLOR, SemaEnum::NO_SEMA_COLOR, SemaEnum::SEMA_COLOR_YELLOW_PIXEL, color)
            || !(window.isUndefined() || window.isBool()))
            return boost::none;
        // The range check above has already limited both values to the enum, so narrowing to int
        // loses nothing.
        step.sound = int(sound);
        step.color = int(color);
        step.isFalseStartWindow = window.toBool(false);
        steps.append(step);
    }
    // An empty "Sequence" array gives an empty list, which is a valid result and differs from
    // none.
    return steps;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
