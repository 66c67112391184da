#pragma once
// The page layer of the PDF reports: one A4 file at 300 dpi without margins,
// the same header and footer band on every page, and tables of text cells
// under their column header row that continue on new pages when they do not
// fit. A report creates one ReportPrinter, checks failed, feeds it tables
// and destroys it: destruction ends the painter, which completes the file.
//
// All lengths are dots of the 300-dpi page. The painter's translation is the
// running position: tables start at y 614 below the header of each page and
// y ends below the last row drawn.
//
// Texts are translated in this class's context.
//
// Thread rules: the GUI thread only, inside one report call.

#include "reports/reportcell.h"
#include "reports/reportcolumn.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPen>
#include <QSharedPointer>
#include <QString>

class QFontMetrics;
class QPainter;
class QPdfWriter;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ReportPrinter : public QObject
{
    Q_OBJECT

public:
    ReportPrinter(const QString &fileName, QString title, QString caption, QString subtitle, QString raceName,
                  QString raceDate, QString deviceName, QString serialNumber, QString version,
                  QObject *parent = nullptr);
    ~ReportPrinter() override;

    // Set when the painter could not be opened on the file; nothing is drawn
    // and the file is not written then.
    bool failed = false;

    // Draws one table below the current position; the position afterwards is
    // below its last row. cells: (row, column) to the lines of that cell.
    // linesPerRow: the text lines every row is high. A gap too wide for its
    // column is drawn in a smaller size of the body font (down to three
    // quarters) before fitCellText cuts it, so that it keeps its digits.
    void drawTable(const QString &tableTitle, const ReportCells &cells, int rowCount,
                   const QList<ReportColumn> &columns, int linesPerRow);
    // The subtitle of the headers drawn from now on.
    void setSubtitle(const QString &text);
    // Ends the current page and starts the next one with header and footer.
    void newPage();

    // The text drawn in a cell of that kind and width: Text cells keep an
    // ellipsis, the others are cut; Value and Gap lose a final '.'.
    static QString fitCellText(const QString &text, int width, ReportColumn::Kind kind,
                               const QFontMetrics &metrics);
    // Makes the report families known ("Droid Sans" and the "Corbert-"
    // faces), each by a packaged family when it is not installed. Idempotent.
    static void substituteFonts();

private:
    // Starts a new page when height does not fit above the footer; true then.
    bool ensureSpace(int height);
    void startPage();
    void drawPageHeader();
    void drawPageFooter();
    void drawTableHeader(const QList<ReportColumn> &columns);
    int currentY() const;
    void moveBy(int dx, int dy);

    QSharedPointer<QPdfWriter> m_writer;
    QSharedPointer<QPainter> m_painter;
    QPen m_defaultPen;
    QFont m_headerFont;
    QFont m_bodyFont;
    int m_headerHeight = 146;
    int m_bottomMargin = 0;
    int m_leftMargin = 141;
    int m_rightMargin = 142;
    int m_titleBlockHeight = 468;
    int m_footerHeight = 227;
    int m_pageNumber = 1;
    bool m_shadeNextRow = false;
    int m_pageHeight = 0;
    int m_pageWidth = 0;
    int m_usableWidth = 0;
    int m_rowPaddingTop = 35;
    int m_rowPaddingBottom = 35;
    int m_lineGap = 18;
    QString m_title;
    QString m_caption;
    QString m_subtitle;
    QString m_raceName;
    QString m_raceDate;
    QString m_deviceName;
    QString m_version;
    QString m_serialNumber;
    QString m_printDate;
    QString m_tableTitle;
    int m_titleBarHeight = 72;
    int m_columnHeaderHeight = 96;
    int m_titleGap = 60;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
