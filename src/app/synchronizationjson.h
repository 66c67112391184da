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
    // Restores the fields the text holds; a field the text lacks keeps its
    // value, a member of the wrong kind reads as 0. False, with the record
    // untouched, when the text is no JSON object or lacks "Origin" or
    // "Timestamp".
    static bool restore(const QString &text, Entities::Synchronizatione &record);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
