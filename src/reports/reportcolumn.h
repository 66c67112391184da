#pragma once
// One column of a PDF report table: its header, where it stands and how its
// width and over-long texts are handled. The row filler writes the cells of
// a row in the order of the report's column list, so that order is the
// contract between the table layout and the rows.
//
// x is in dots of the 300-dpi page from the table's left edge: the left edge
// of a left-aligned column, the right edge of a right-aligned one. Columns
// do not follow from each other's widths and may overlap.

#include <QColor>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ReportColumn
{
public:
    // How the width is found when it is unset and how an over-long text is
    // shortened (the page draws by it).
    enum Kind {
        Value = 0, // times, totals, penalties: cut, a trailing '.' dropped
        Gap = 1,   // gaps: as Value, reaching back to a Value column before it
        Text = 2,  // position, name and information: elided with an ellipsis
        Mark = 3   // number, run and rank marks: cut, a trailing '.' kept
    };

    static constexpr int ALIGN_LEFT = int(Qt::AlignLeft | Qt::AlignTop);
    static constexpr int ALIGN_RIGHT = int(Qt::AlignRight);

    ReportColumn(const QString &header, Kind kind, int x, boost::optional<int> width = boost::none,
                 int alignment = ALIGN_LEFT, const QColor &colour = Qt::black);

    QString header;
    QColor colour;
    int alignment;
    int x;
    // A width of 0 leaves the column out of the table.
    boost::optional<int> width;
    Kind kind;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
