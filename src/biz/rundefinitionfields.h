#pragma once
// The optional columns of a run definition by name, in table order (Heat to
// Extra), so the roles, the QML maps and the network document read and write
// them through one table instead of a switch each.

#include <QVariant>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class RunDefinition;
}
namespace Biz {

class RunDefinitionFields
{
public:
    enum class Kind { Integer, Text, Bool };

    struct Field
    {
        const char *name;
        Kind kind;
        // An invalid QVariant when unset; else qint64, QString or bool.
        QVariant (*read)(const Entities::RunDefinition &definition);
        // Sets the field to the value converted to its kind (toLongLong,
        // toString, toBool).
        void (*write)(Entities::RunDefinition &definition, const QVariant &value);
        void (*unset)(Entities::RunDefinition &definition);
    };

    static constexpr int COUNT = 20;
    // "Heat", "RaceLength", "EventName", "Sex", "Style", "Category",
    // "IsRelay", "Lane1" .. "Lane10", "StartTime", "Note", "Extra".
    static const std::array<Field, COUNT> &fields();
    // The field of that name; null for another name.
    static const Field *find(const QString &name);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
