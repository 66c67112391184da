/*
 * Paints report pages through one QPainter whose translation is the running position. The
 * constructor opens the file and draws the first header and footer; drawTable then places rows
 * downwards, calling ensureSpace before each and repeating the column header after a page change.
 * startPage resets the translation, so x is 0 after it and drawTable adds the left margin again.
 * The page header leaves its own font and pen set, so the body font is chosen anew after each
 * table header. Once failed is set, drawTable and newPage return without drawing.
 */
#include "reports/reportprinter.h"

#include "app/appfonts.h"
#include "app/application.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTransform>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Each of these families is listed in substituteFonts; a new one has to be added there to get a
// replacement when it is not installed.
const QString DROID_SANS = QStringLiteral("Droid Sans");
const QString CORBERT_REGULAR = QStringLiteral("Corbert-Regular");
const QString CORBERT_MEDIUM = QStringLiteral("Corbert-Medium");
const QString CORBERT_BOLD = QStringLiteral("Corbert-Bold");
const QString CORBERT_EXTRA_BOLD = QStringLiteral("Corbert-ExtraBold");

const QString LOGO = QStringLiteral(":/resources/Tessaro_Grey_CMYK.png");
const QString WEB_SITE = QStringLiteral("dravo-timing.example");

constexpr int RESOLUTION = 300;
constexpr int LOGO_HEIGHT = 94;
constexpr int LABEL_SIZE = 33;
constexpr int VALUE_SIZE = 50;
constexpr int TITLE_SIZE = 75;
constexpr int TEXT_BLOCK_HEIGHT = 200;
// A gap too wide for its column is drawn down to this share of the body
// font before it is cut: a cut gap reads as another gap (+10 for +10.24).
constexpr int GAP_FONT_MIN_PERCENT = 75;

const QColor TITLE_COLOUR(96, 103, 109);
const QColor LABEL_COLOUR(139, 138, 138);
const QColor TITLE_BAR_COLOUR(56, 56, 55);
const QColor SHADE_COLOUR(232, 232, 232);

// The size is in pixels, which are dots of the page here, so it fits the other lengths without any
// conversion from points.
QFont pageFont(const QString &family, int weight, int pixelSize)
{
    QFont font(family);
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    return font;
}

QPen rulePen()
{
    return QPen(QBrush(Qt::black), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

bool isRightAligned(const ReportColumn &column)
{
    // Only the AlignRight bit is tested, so vertical flags mixed into the alignment do not matter.
    return (column.alignment & Qt::AlignRight) != 0;
}

// Whether text is drawn whole in width (as fitCellText measures it).
bool fits(const QFontMetrics &metrics, const QString &text, int width)
{
    // elidedText returns its input unchanged when it fits, so equality is the whole test.
    return metrics.elidedText(text, Qt::ElideRight, width) == text;
}

// The body font, or a smaller size of it in which text fits width; the body
// font when none down to GAP_FONT_MIN_PERCENT does.
QFont fittingGapFont(const QFont &body, const QString &text, int width, QPaintDevice *device)
{
    // body has to be sized in pixels, as pageFont does it; pixelSize returns -1 for a font sized
    // in points.
    QFont font = body;
    const int full = body.pixelSize();
    // Tries the larger sizes first, so the text shrinks no more than needed. A body of 33 goes
    // from 32 down to 25: 25 * 100 = 2500 reaches 33 * 75 = 2475, while 2400 does not.
    for (int size = full - 1; size * 100 >= full * GAP_FONT_MIN_PERCENT; --size) {
        font.setPixelSize(size);
        if (fits(QFontMetrics(font, device), text, width))
            return font;
    }
    return body;
}

// Draws text at the top left of a rectangle height high from x and returns
// the width of what was drawn.
int drawLeft(QPainter &painter, int x, int height, const QString &text)
{
    QRect drawn;
    painter.drawText(QRect(x, 0, painter.viewport().width(), height), Qt::AlignLeft | Qt::AlignTop, text, &drawn);
    return drawn.width();
}

// right counts from the current translation, since the rectangle starts at 0.
void drawRightTo(QPainter &painter, int right, int height, const QString &text)
{
    painter.drawText(QRect(0, 0, right, height), Qt::AlignRight | Qt::AlignTop, text);
}

} // namespace

ReportPrinter::ReportPrinter(const QString &fileName, QString title, QString caption, QString subtitle,
                             QString raceName, QString raceDate, QString deviceName, QString serialNumber,
                             QString version, QObject *parent)
    : QObject(parent)
{
    substituteFonts();
    m_writer = QSharedPointer<QPdfWriter>::create(fileName);
    // Resolution, page size and margins come before begin, because the first page and the
    // painter's viewport follow from them.
    m_writer->setResolution(RESOLUTION);
    m_writer->setPageSize(QPageSize(QPageSize::A4));
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    m_painter = QSharedPointer<QPainter>::create();
    // After a failed begin the texts stay empty and the page sizes 0, so the public drawing
    // methods have to test failed before they touch the painter.
    if (!m_painter->begin(m_writer.data())) {
        failed = true;
        return;
    }
    m_painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    m_title = std::move(title);
    m_caption = std::move(caption);
    m_subtitle = std::move(subtitle);
    m_raceName = std::move(raceName);
    m_raceDate = std::move(raceDate);
    m_deviceName = std::move(deviceName);
    m_serialNumber = std::move(serialNumber);
    m_version = std::move(version);
    const QSharedPointer<Application> application = applicationPointer;
    const QString format = application ? application->dateTimeFormatString()
                                       : QLocale().dateTimeFormat(QLocale::ShortFormat);
    // Read once, so that all pages of a report carry the same print date.
    m_printDate = QDateTime::currentDateTime().toString(format);

    // Kept before the page header sets pens of its own; drawTable goes back to it for the body
    // text.
    m_defaultPen = m_painter->pen();
    const QRect viewport = m_painter->viewport();
    m_pageHeight = viewport.height();
    m_pageWidth = viewport.width();
    // With zero page margins the viewport is the whole page: a width of 2480 leaves 2480 - 142 -
    // 141 = 2197 for tables.
    m_usableWidth = m_pageWidth - m_rightMargin - m_leftMargin;

    m_headerFont = pageFont(DROID_SANS, QFont::Bold, LABEL_SIZE);
    m_bodyFont = pageFont(DROID_SANS, QFont::Normal, LABEL_SIZE);

    // Both bands read the texts, sizes and print date set above, so they are drawn last.
    drawPageHeader();
    drawPageFooter();
}

ReportPrinter::~ReportPrinter()
{
    // Ending the painter completes the file, which the writer still holds.
    m_painter.reset();
    m_writer.reset();
}

void ReportPrinter::substituteFonts()
{
    substituteMissingFamilies({DROID_SANS, CORBERT_REGULAR, CORBERT_MEDIUM, CORBERT_BOLD, CORBERT_EXTRA_BOLD});
}

void ReportPrinter::setSubtitle(const QString &text)
{
    m_subtitle = text;
}

// Read from the painter's transform, so it gives the page position only while no local translation
// from a save block is in force.
int ReportPrinter::currentY() const
{
    return qRound(m_painter->transform().dy());
}

void ReportPrinter::moveBy(int dx, int dy)
{
    m_painter->translate(dx, dy);
}

void ReportPrinter::newPage()
{
    if (failed)
        return;
    startPage();
}

// With a page height of 3508 the limit is 3508 - 227 - 0 = 3281, so a row of 110 still fits at y
// 3171 but not at 3172. One page is started at most: a height larger than a page is drawn from the
// top of the new one regardless.
bool ReportPrinter::ensureSpace(int height)
{
    if (height + currentY() <= m_pageHeight - m_footerHeight - m_bottomMargin)
        return false;
    startPage();
    return true;
}

void ReportPrinter::startPage()
{
    m_writer->newPage();
    // The translation of the finished page would otherwise carry over and push the header down by
    // it.
    m_painter->setTransform(QTransform());
    drawPageHeader();
    drawPageFooter();
}

// Draws from the page's corner, so the translation has to be zero on entry. It ends by moving the
// position below the title block and leaves the font and pen of its last text set.
void ReportPrinter::drawPageHeader()
{
    QPainter &painter = *m_painter;
    painter.setFont(pageFont(DROID_SANS, QFont::Bold, TITLE_SIZE));
    painter.setPen(TITLE_COLOUR);
    painter.drawText(QRect(0, m_headerHeight, m_pageWidth, LOGO_HEIGHT), Qt::AlignCenter, m_title);

    const QImage logo(LOGO);
    // A logo that cannot be loaded is left out; the texts keep their places.
    if (!logo.isNull())
        painter.drawImage(QPoint(m_leftMargin, m_headerHeight),
                          logo.scaledToHeight(LOGO_HEIGHT, Qt::SmoothTransformation));

    const QFont labelFont = pageFont(CORBERT_REGULAR, QFont::Normal, LABEL_SIZE);
    const QFont valueFont = pageFont(CORBERT_MEDIUM, QFont::Normal, VALUE_SIZE);
    constexpr int labelTop = 380;
    constexpr int valueTop = 432;
    const auto drawLabel = [&](const QRect &rect, int alignment, const QString &text) {
        painter.setFont(labelFont);
        painter.setPen(LABEL_COLOUR);
        painter.drawText(rect, alignment | Qt::AlignTop, text);
    };
    const auto drawValue = [&](const QRect &rect, int alignment, const QString &text) {
        painter.setFont(valueFont);
        painter.setPen(Qt::black);
        painter.drawText(rect, alignment | Qt::AlignTop, text);
    };
    // The subtitle depends on the caption: without a caption it is not drawn either.
    if (!m_caption.isEmpty()) {
        drawLabel(QRect(m_leftMargin, labelTop, m_pageWidth, TEXT_BLOCK_HEIGHT), Qt::AlignLeft, m_caption);
        if (!m_subtitle.isEmpty())
            drawValue(QRect(m_leftMargin, valueTop, m_pageWidth, TEXT_BLOCK_HEIGHT), Qt::AlignLeft, m_subtitle);
    }
    if (!m_raceName.isEmpty()) {
        drawLabel(QRect(0, labelTop, m_pageWidth, TEXT_BLOCK_HEIGHT), Qt::AlignHCenter, tr("Race Name"));
        drawValue(QRect(0, valueTop, m_pageWidth, TEXT_BLOCK_HEIGHT), Qt::AlignHCenter, m_raceName);
    }
    drawLabel(QRect(0, labelTop, m_pageWidth - 180, TEXT_BLOCK_HEIGHT), Qt::AlignRight, tr("Date"));
    drawValue(QRect(0, valueTop, m_pageWidth - 180, TEXT_BLOCK_HEIGHT), Qt::AlignRight, m_raceDate);

    moveBy(0, m_titleBlockHeight + m_headerHeight);
}

// Uses a saved painter state and a transform of its own, so it can follow the header without
// moving the running position. Each call counts the page number up, so it has to run exactly once
// per page.
void ReportPrinter::drawPageFooter()
{
    QPainter &painter = *m_painter;
    painter.save();
    painter.setTransform(QTransform::fromTranslate(m_leftMargin, m_pageHeight - m_bottomMargin - m_footerHeight));
    painter.setPen(rulePen());
    painter.drawLine(0, 0, m_usableWidth, 0);
    painter.translate(0, 46);

    const QFont labelFont = pageFont(CORBERT_REGULAR, QFont::Normal, LABEL_SIZE);
    const QFont valueFont = pageFont(CORBERT_MEDIUM, QFont::Normal, LABEL_SIZE);
    const auto asLabel = [&] {
        painter.setFont(labelFont);
        painter.setPen(LABEL_COLOUR);
    };
    const auto asValue = [&] {
        painter.setFont(valueFont);
        painter.setPen(Qt::black);
    };

    if (!m_deviceName.isEmpty()) {
        asLabel();
        // drawLeft returns the width drawn, so x moves by the text and a gap: a label 100 wide
        // puts the device name at 134.
        int x = drawLeft(painter, 0, m_footerHeight, tr("Device")) + 34;
        asValue();
        const QString device = m_serialNumber.isEmpty() ? m_deviceName
                                                        : m_deviceName + QStringLiteral(" / ") + m_serialNumber;
        x += drawLeft(painter, x, m_footerHeight, device) + 71;
        asLabel();
        // The second argument is the disambiguation, part of the key by which the translation is
        // found.
        x += drawLeft(painter, x, m_footerHeight, tr("Ver.", "Version")) + 35;
        asValue();
        drawLeft(painter, x, m_footerHeight, m_version);
    }

    painter.setFont(pageFont(CORBERT_EXTRA_BOLD, QFont::Normal, LABEL_SIZE));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, m_usableWidth, m_footerHeight), Qt::AlignHCenter | Qt::AlignTop, WEB_SITE);

    const int right = m_pageWidth - m_leftMargin;
    asValue();
    drawRightTo(painter, m_usableWidth, m_footerHeight, QString::number(m_pageNumber));
    asLabel();
    drawRightTo(painter, right - 200, m_footerHeight, tr("Page"));
    asValue();
    drawRightTo(painter, right - 401, m_footerHeight, m_printDate);
    asLabel();
    drawRightTo(painter, right - 778, m_footerHeight, tr("Date"));

    painter.restore();
    ++m_pageNumber;
}

// Expects x to be 0 on entry, as it adds the left margin itself, and leaves the position just
// below the header rule, still at x 0.
void ReportPrinter::drawTableHeader(const QList<ReportColumn> &columns)
{
    QPainter &painter = *m_painter;
    painter.save();
    painter.translate(m_leftMargin, 0);
    const bool titled = !m_tableTitle.isEmpty();
    if (titled) {
        painter.fillRect(QRect(0, 0, m_usableWidth, m_titleBarHeight), TITLE_BAR_COLOUR);
        painter.setFont(pageFont(CORBERT_BOLD, QFont::Normal, VALUE_SIZE));
        painter.setPen(Qt::white);
        painter.drawText(QRect(37, 0, m_usableWidth, m_titleBarHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         m_tableTitle);
        painter.translate(0, m_titleBarHeight);
    }
    painter.setFont(m_headerFont);
    painter.setPen(Qt::black);
    for (const ReportColumn &column : columns) {
        // An unset width gives the caption 200 dots. drawTable has the same default for cells,
        // except for a gap that follows a value.
        const int width = column.width.value_or(200);
        if (width == 0)
            continue;
        // For a right-aligned column x is the right edge: x 900 and width 200 give a rectangle
        // from 700 to 900.
        if (isRightAligned(column))
            painter.drawText(QRect(column.x - width, 0, width, m_columnHeaderHeight),
                             Qt::AlignRight | Qt::AlignVCenter, column.header);
        else
            painter.drawText(QRect(column.x, 0, width, m_columnHeaderHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             column.header);
    }
    painter.restore();

    // The restore above took back the title bar's translation, so its height is counted again
    // here: 72 + 96 = 168 with a title, 96 without.
    const int height = (titled ? m_titleBarHeight : 0) + m_columnHeaderHeight;
    painter.save();
    painter.setPen(rulePen());
    painter.drawLine(m_leftMargin, height, m_leftMargin + m_usableWidth, height);
    painter.restore();
    moveBy(0, height);
    // The first row below a column header is plain, on a continued page too.
    m_shadeNextRow = false;
}

QString ReportPrinter::fitCellText(const QString &text, int width, ReportColumn::Kind kind,
                                   const QFontMetrics &metrics)
{
    QString fitted = metrics.elidedText(text, Qt::ElideRight, width);
    if (kind == ReportColumn::Text)
        return fitted;
    if (!fitted.isEmpty()) {
        // Numbers are cut, never shown with an ellipsis that hides digits.
        QString previous = text;
        // Each pass drops the last character, at first the ellipsis itself, and measures again.
        // 10.24 elided after its point becomes "10.", which fits and ends the loop; Value and Gap
        // then drop the point. If not even one character fits, the result is empty.
        while (fitted != previous) {
            fitted.chop(1);
            previous = fitted;
            fitted = metrics.elidedText(previous, Qt::ElideRight, width);
        }
    }
    if ((kind == ReportColumn::Value || kind == ReportColumn::Gap) && fitted.endsWith(QLatin1Char('.')))
        fitted.chop(1);
    return fitted;
}

void ReportPrinter::drawTable(const QString &tableTitle, const ReportCells &cells, int rowCount,
                              const QList<ReportColumn> &columns, int linesPerRow)
{
    if (failed)
        return;
    QPainter &painter = *m_painter;
    const auto useBodyFont = [&] {
        painter.setPen(m_defaultPen);
        painter.setFont(m_bodyFont);
    };
    // The metrics below are the painter's, so the body font has to be set before they are taken.
    useBodyFont();
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.height();
    // The gap stands between lines only: with a line height of 39 one line gives 39 + 70 = 109,
    // two give 57 + 109 = 166.
    const int rowHeight = (lineHeight + m_lineGap) * (linesPerRow - 1) + m_rowPaddingBottom + m_rowPaddingTop
                          + lineHeight;

    m_tableTitle = tableTitle;
    if (!m_tableTitle.isEmpty()) {
        moveBy(0, m_titleGap);
        // Keeps the title bar, the column header and the first row on one page.
        ensureSpace(m_titleBarHeight + m_columnHeaderHeight + rowHeight);
    }
    // Runs again after each page break, where x is back at 0 and the page header has left its own
    // font and pen.
    const auto startTable = [&] {
        drawTableHeader(columns);
        moveBy(m_leftMargin, 0);
        useBodyFont();
    };
    startTable();

    for (int row = 0; row < rowCount; ++row) {
        // Has to come before save: a restore after a page start would bring back the translation
        // of the old page.
        if (ensureSpace(rowHeight))
            startTable();
        painter.save();
        if (m_shadeNextRow)
            painter.fillRect(QRect(0, 0, m_usableWidth, rowHeight), SHADE_COLOUR);
        painter.translate(0, m_rowPaddingTop);
        m_shadeNextRow = !m_shadeNextRow;

        for (int index = 0; index < columns.size(); ++index) {
            // Cells are keyed by the index in columns, so a column of width 0 still counts and the
            // keys after it do not shift.
            const QVector<ReportCell> lines = cells.lines(row, index);
            if (lines.isEmpty())
                continue;
            const ReportColumn &column = columns.at(index);
            // The default for an unset width. A gap at x 1500 right after a value at x 1330 gets
            // 170 instead.
            int width = 200;
            if (column.width) {
                width = *column.width;
            } else if (column.kind == ReportColumn::Gap && index > 0
                       && columns.at(index - 1).kind == ReportColumn::Value) {
                // A gap reaches back to the value it belongs to.
                width = column.x - columns.at(index - 1).x;
            }
            if (width == 0)
                continue;
            const bool right = isRightAligned(column);
            const QRect line(right ? column.x - width : column.x, 0, width, lineHeight);
            const int alignment = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            // All lines are drawn whatever the row height, so linesPerRow has to cover the cell
            // with the most lines.
            for (int k = 0; k < lines.size(); ++k) {
                const ReportCell &cell = lines.at(k);
                painter.setPen(cell.colour.isValid() ? cell.colour : QColor(Qt::black));
                const bool smaller =
                    column.kind == ReportColumn::Gap && !fits(metrics, cell.text, width);
                if (smaller)
                    painter.setFont(fittingGapFont(m_bodyFont, cell.text, width, painter.device()));
                // The metrics are asked of the painter again, because the font may be the smaller
                // one here.
                painter.drawText(line.translated(0, k * (lineHeight + m_lineGap)), alignment,
                                 fitCellText(cell.text, width, column.kind, painter.fontMetrics()));
                if (smaller)
                    painter.setFont(m_bodyFont);
            }
        }
        painter.restore();
        moveBy(0, rowHeight);
    }
    // Takes back the left margin of startTable, so that the next table header starts from x 0
    // again.
    moveBy(-m_leftMargin, 0);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
