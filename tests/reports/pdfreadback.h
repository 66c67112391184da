#pragma once
// A PDF file read back with poppler-utils as a reader sees it: its pages and
// their size (pdfinfo), its text laid out as on the page (pdftotext
// -layout) and a page as pixels at 300 dpi (pdftoppm), so that a pixel is a
// dot of the report's page.

#include <QColor>
#include <QImage>
#include <QString>

namespace ReportsTest {

class PdfReadBack
{
public:
    explicit PdfReadBack(const QString &path);

    // Empty when the file was read; else what failed.
    QString error() const { return m_error; }
    int pages() const { return m_pages; }
    // pdfinfo's page size, e.g. "595.276 x 841.89 pts (A4)".
    QString pageSize() const { return m_pageSize; }
    // The text of every page, pages parted by a form feed.
    QString text() const { return m_text; }
    // The text of page (from 1).
    QString pageText(int page) const;
    // Page (from 1) at 300 dpi; null when it could not be drawn.
    QImage image(int page) const;

    // The first y from y0 down at x whose pixel is colour; -1 for none.
    static int firstRowOf(const QImage &image, int x, int y0, const QColor &colour);
    // Whether some pixel of the rectangle is colour.
    static bool hasColour(const QImage &image, const QRect &area, const QColor &colour);

private:
    QString m_path;
    QString m_error;
    int m_pages = 0;
    QString m_pageSize;
    QString m_text;
};

} // namespace ReportsTest
