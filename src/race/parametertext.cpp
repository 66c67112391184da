/*
 * Converts parameter values between a QVariant and their text, with ParameterKind choosing the
 * form in both directions. In read, text that is no number gives 0 for the numeric kinds, and a
 * blank text gives none for the optional kinds alone.
 */
#include "race/parametertext.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ParameterText {

// Anything but empty, "0" or "false" in any case counts as true, so "no" and "00" do too.
bool toBool(const QString &text)
{
    return !(text.isEmpty() || text == QLatin1String("0")
             || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

QString write(ParameterKind kind, const QVariant &value)
{
    switch (kind) {
    case ParameterKind::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ParameterKind::Int:
    case ParameterKind::UInt:
    case ParameterKind::Long:
    case ParameterKind::Int64:
        return QString::number(value.toLongLong());
    case ParameterKind::Double:
        // Six significant digits: 3.14159265 is written as 3.14159.
        return QString::number(value.toDouble(), 'g', 6);
    case ParameterKind::Text:
        return value.toString();
    case ParameterKind::OptionalUInt:
    case ParameterKind::OptionalInt64:
        return value.isValid() ? QString::number(value.toLongLong()) : QString();
    }
    return QString();
}

boost::optional<QVariant> read(ParameterKind kind, const QString &text)
{
    switch (kind) {
    case ParameterKind::Bool:
        return QVariant(toBool(text));
    case ParameterKind::Int:
        return QVariant(text.toInt());
    case ParameterKind::UInt:
        return QVariant(text.toUInt());
    case ParameterKind::Long:
        // Parsed as 64 bits, then narrowed: "4294967297" gives 1, where toInt would give 0.
        return QVariant(static_cast<int>(text.toLongLong()));
    case ParameterKind::Int64:
        return QVariant(text.toLongLong());
    case ParameterKind::Double:
        return QVariant(text.toDouble());
    case ParameterKind::Text:
        return QVariant(text);
    case ParameterKind::OptionalUInt:
        // Blank means not set, matching the empty text write gives for an invalid value; "0" is a
        // set value.
        if (text.trimmed().isEmpty())
            return boost::none;
        return QVariant(text.trimmed().toUInt());
    case ParameterKind::OptionalInt64:
        if (text.trimmed().isEmpty())
            return boost::none;
        return QVariant(text.trimmed().toLongLong());
    }
    return boost::none;
}

} // namespace ParameterText
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
