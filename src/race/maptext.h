#pragma once
// The text form in which the race stores a map-valued parameter: one compact
// JSON object, a member per entry in ascending key order, the key in decimal
// as the member's name and the value as a JSON number (bools as 0 and 1).
//
// write leaves out the entries equal to skip, when given. read keeps the map
// as it is for an empty text; otherwise it empties the map and fills it from
// the object: a text that is not a JSON object leaves it empty. A member's
// name is read as a decimal int. Values are read as 32-bit integers (a value
// that is not an integer within that range reads as 0; bool maps take value
// != 0), except in the 64-bit maps, which read their full value: a hold-off
// or reference time above 2^31 ticks comes back as it was written.
//
// Thread rules: none of their own; they work on the caller's map.

#include <QMap>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace MapText {

QString write(const QMap<int, int> &map, const boost::optional<int> &skip = boost::none);
QString write(const QMap<int, uint> &map, const boost::optional<uint> &skip = boost::none);
QString write(const QMap<int, qint64> &map, const boost::optional<qint64> &skip = boost::none);
QString write(const QMap<int, bool> &map, const boost::optional<bool> &skip = boost::none);

void read(const QString &text, QMap<int, int> &map);
void read(const QString &text, QMap<int, uint> &map);
void read(const QString &text, QMap<int, qint64> &map);
void read(const QString &text, QMap<int, bool> &map);

} // namespace MapText
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
