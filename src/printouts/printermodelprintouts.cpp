// The printer behind the list models' own printouts (models/modelprintouts.h),
// installed when the library loads.

#include "models/modelprintouts.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class PrinterModelPrintouts : public ModelPrintouts
{
public:
    bool printsTotals(const Printer *printer) const override { return printer && printer->isTotalPrintingEnabled; }

    void printLine(Printer *printer, const QString &text) override
    {
        if (printer)
            printer->printText(0, 0, text + QStringLiteral("\r\n"));
    }

    void printFormattedLine(Printer *printer, const QString &translation, const char *source,
                            long long value) override
    {
        if (!printer)
            return;
        const QByteArray checked = checkedFormat(translation, source) + "\r\n";
        printer->printFormattedText(0, 0, checked.constData(), value);
    }
};

PrinterModelPrintouts printouts;
const ModelPrintouts *const previousPrintouts = ModelPrintouts::install(&printouts);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
