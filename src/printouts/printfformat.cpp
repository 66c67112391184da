/*
 * Compares the conversions of a translated format with those of its source before a caller fills
 * it with values, and escapes labels that become part of a format. Filling in the values is left
 * to printfText.
 */
#include "printouts/printfformat.h"

#include "app/printftext.h"
#include "printouts/printoutslogging.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

QString formatPrintf(const char *format, va_list arguments)
{
    return printfText(format, arguments);
}

QByteArray checkedFormat(const QString &translation, const char *source)
{
    const QByteArray translated = translation.toUtf8();
    // Untranslated, the text is its source: nothing to compare.
    if (translated == source || printfConversions(translated.constData()) == printfConversions(source))
        return translated;
    qCWarning(lcPrintouts).nospace() << "The translation " << translation << " of " << source
                                     << " has other conversions than its source: the source is printed";
    return QByteArray(source);
}

QByteArray formatLiteral(const QString &text)
{
    // "Over 50%" becomes "Over 50%%", which printf prints with one sign again.
    return text.toUtf8().replace('%', "%%");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
