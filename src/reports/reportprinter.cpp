#include "reports/reportprinter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>

namespace Wenlo {
namespace Vek3 {
namespace UI {

ReportPrinter::ReportPrinter(const QString &fileName, QString title, QString caption, QString subtitle,
                             QString raceName, QString raceDate, QString deviceName, QString serialNumber,
                             QString version, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_caption(std::move(caption))
    , m_subtitle(std::move(subtitle))
    , m_raceName(std::move(raceName))
    , m_raceDate(std::move(raceDate))
    , m_deviceName(std::move(deviceName))
    , m_version(std::move(version))
    , m_serialNumber(std::move(serialNumber))
{
    Q_UNUSED(fileName)
    failed = true;
}

ReportPrinter::~ReportPrinter() = default;

void ReportPrinter::drawTable(const QString &, const ReportCells &, int, const QList<ReportColumn> &, int) {}
void ReportPrinter::setSubtitle(const QString &text) { m_subtitle = text; }
void ReportPrinter::newPage() {}
QString ReportPrinter::fitCellText(const QString &text, int, ReportColumn::Kind, const QFontMetrics &) { return text; }
void ReportPrinter::substituteFonts() {}
bool ReportPrinter::ensureSpace(int) { return false; }
void ReportPrinter::startPage() {}
void ReportPrinter::drawPageHeader() {}
void ReportPrinter::drawPageFooter() {}
void ReportPrinter::drawTableHeader(const QList<ReportColumn> &) {}
int ReportPrinter::currentY() const { return 0; }
void ReportPrinter::moveBy(int, int) {}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
