#pragma once
// Parameter-name parts as XML element names. A part that is already a plain
// ASCII XML name is written unchanged, so files stay readable by older readers;
// every other character becomes "_xHHHH_" (its UTF-16 code in hex), "_" is
// escaped where an "x" follows it, and an empty part is written "_x_".
// decode(encode(part)) == part for every text.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class SettingsNameCodec
{
public:
    static QString encode(const QString &part);
    static QString decode(const QString &elementName);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
