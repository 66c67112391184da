#pragma once
// What the list models ask of the race's printer beyond the changes of
// events (those travel on the events road): a setting that shapes a result,
// and the lines an operator's action prints at once. The printer's folder
// installs the implementation when the library loads; without one (a test
// of the models alone) nothing prints and no total is printed.
//
// Thread rules: each call runs on the caller's thread, as the printer's own
// methods would; printer may be null, and then nothing happens.

#include "app/installedpart.h"

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Printer;

class ModelPrintouts : public InstalledPart<ModelPrintouts>
{
public:
    virtual ~ModelPrintouts() = default;


    // Whether the printer prints totals, so a result is worked out with its
    // reference start.
    virtual bool printsTotals(const Printer *printer) const
    {
        Q_UNUSED(printer)
        return false;
    }
    // text as one line.
    virtual void printLine(Printer *printer, const QString &text)
    {
        Q_UNUSED(printer) Q_UNUSED(text)
    }
    // A printf line reading one integer: the translation when it reads its
    // arguments as source does, else source.
    virtual void printFormattedLine(Printer *printer, const QString &translation, const char *source, long long value)
    {
        Q_UNUSED(printer) Q_UNUSED(translation) Q_UNUSED(source) Q_UNUSED(value)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
