#pragma once

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// The key of a row the data-access objects create: the text of a new UUID
// without its braces (36 characters), the form of every race-database key.
class RowKey
{
public:
    static QString create();
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
