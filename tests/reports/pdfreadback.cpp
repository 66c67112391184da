/*
 * Runs the poppler tools on a PDF and keeps what they print. The constructor reads page count,
 * size and text once; image() starts pdftoppm anew at each call, and the static helpers search the
 * pixels it returns.
 */
#include "pdfreadback.h"

#include "toolrun.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace ReportsTest {

namespace {

// The tool's standard output; a null text when it did not run or failed.
QByteArray run(const QString &tool, const QStringList &arguments, QString *error)
{
    const ToolRun done = runTool(tool, arguments);
    if (!done.ok) {
        *error = done.error;
        return QByteArray();
    }
    return done.output;
}

} // namespace

// If pdfinfo fails, the text is not tried: m_error keeps the first failure, the page count stays 0
// and the texts stay empty.
PdfReadBack::PdfReadBack(const QString &path) : m_path(path)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}, &m_error));
    if (!m_error.isEmpty())
        return;
    m_pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    m_pageSize = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]+)")).match(info).captured(1).trimmed();
    m_text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")},
                                   &m_error));
}

// pdftotext ends each page with a form feed, so page 1 is section 0. A page past the end gives an
// empty text.
QString PdfReadBack::pageText(int page) const
{
    return m_text.section(QLatin1Char('\f'), page - 1, page - 1);
}

// QImage loads the file in its constructor, before the temporary folder is removed on return.
QImage PdfReadBack::image(int page) const
{
    QTemporaryDir dir;
    QString error;
    const QString root = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), QStringLiteral("-singlefile"), m_path, root},
        &error);
    // A plain pixmap: the pixels a PNG holds, without the time compressing them.
    return error.isEmpty() ? QImage(root + QStringLiteral(".ppm")) : QImage();
}

// A negative y0 starts at the top row; x must lie within the image.
int PdfReadBack::firstRowOf(const QImage &image, int x, int y0, const QColor &colour)
{
    for (int y = qMax(0, y0); y < image.height(); ++y) {
        if (image.pixelColor(x, y).rgb() == colour.rgb())
            return y;
    }
    return -1;
}

// The area is cut to the image first, so one wholly outside it finds nothing.
bool PdfReadBack::hasColour(const QImage &image, const QRect &area, const QColor &colour)
{
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

} // namespace ReportsTest
