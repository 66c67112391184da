#pragma once
// The stored form of the current synchronisation record: one compact JSON
// object {"Offset", "Origin", "SourceOrigin", "Timestamp"} of numbers, in
// QJsonObject's (alphabetical) key order. "Origin" and "Timestamp" are always
// there, "Offset" and "SourceOrigin" only while set; the row id never is.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Synchronizatione;
}
namespace UI {

class SynchronizationJson
{
public:
    static QString toText(const Entities::Synchronizatione &record);
    // Restores the fields the text holds; "Offset" or "SourceOrigin" that
    // the text lacks keep their value. False, with the record untouched, when
    // the text is no JSON object, lacks "Origin" or "Timestamp", or holds a
    // member that is not a whole number within 2^53 (written by no toText),
    // or an "Origin" that is no SynchronizationOrigin.
    static bool restore(const QString &text, Entities::Synchronizatione &record);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
