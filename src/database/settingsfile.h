#pragma once
// The XML settings file: UTF-8, root element "SettingsMap" without
// attributes, one entry per parameter in ascending name order. A name is split
// at "/" into nested elements (parts encoded by SettingsNameCodec); the
// innermost element holds the value as text, an empty value as an empty
// element. Entries sharing a first part are not merged.
//
// Reading: every element without child elements gives an entry with its
// whole text, white space and empty text included; an element with children
// gives one with its first stretch of own text that is not blank (text
// directly in the root is the empty name). A later entry of the same name replaces the earlier one.
//
// Names have at most MAX_NAME_PARTS parts: a file nesting deeper is refused
// (each entry repeats its outer elements, so deep nesting would make the
// saved file grow with the square of the depth), and so is a name with more
// parts on writing. A value holding a character XML 1.0 cannot hold (a
// control character other than tab, line feed and carriage return, an
// unpaired surrogate, U+FFFE, U+FFFF) is refused on writing, and on reading
// (a file in a legacy encoding can bring one).

#include <QMap>
#include <QString>

class QIODevice;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class SettingsFile
{
public:
    using Map = QMap<QString, QString>;

    static constexpr int MAX_NAME_PARTS = 16;

    // Throws WenloException "unable to read settings file:<reader's error>".
    static Map read(QIODevice &device);

    // Throws WenloException "unable to write settings file:<why>" for a name
    // or value the format cannot hold.
    static QByteArray toXml(const Map &map);

    // Replaces the file at path atomically (temporary file, then rename), so
    // a failed save leaves the old file whole. Throws WenloException
    // "unable to write settings file:<error>".
    static void write(const QString &path, const Map &map);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
