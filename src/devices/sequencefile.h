#pragma once
// The start clock's sequence file, as TavixDevice::saveSequence writes it:
// {"Sequence": [{"Color", "IsFalseStartWindow", "Sound", "Time"}, ...],
//  "SequenceId", "SequenceName"}, "Time" in whole seconds. Read back for the
// step editor's import.
//
// Thread rules: none; pure functions.

#include <QByteArray>
#include <QJsonObject>
#include <QVector>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SequenceFileStep
{
    qint64 seconds = 0;
    int sound = 0;
    int color = 0;
    bool isFalseStartWindow = false;

    bool operator==(const SequenceFileStep &other) const
    {
        return seconds == other.seconds && sound == other.sound && color == other.color
            && isFalseStartWindow == other.isFalseStartWindow;
    }
};

// What the step editor holds: seconds on either side of the start.
constexpr qint64 SEQUENCE_FILE_MAX_SECONDS = 99999;
// Far above any sequence: a larger file is no sequence file.
constexpr int SEQUENCE_FILE_MAX_BYTES = 1024 * 1024;

// One step as the file and the start clock's "Sequence" array have it.
QJsonObject sequenceStepObject(const SequenceFileStep &step);

// The steps of text, in order; none when text is no sequence file: longer
// than SEQUENCE_FILE_MAX_BYTES, not a JSON object, without a "Sequence"
// array, a step that is no object or whose member is of another kind ("Time",
// "Sound", "Color" whole numbers, "IsFalseStartWindow" true or false), a time
// beyond SEQUENCE_FILE_MAX_SECONDS either side, a colour or tone the start
// light has not. A member left out reads as 0 or false.
boost::optional<QVector<SequenceFileStep>> readSequenceFile(const QByteArray &text);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
