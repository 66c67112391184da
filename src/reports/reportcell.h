#pragma once
// The text of a PDF report table: one line of a cell (ReportCell) and the
// cells of a table (ReportCells), keyed by row and column. A key holds one
// ReportCell per line, drawn top to bottom in the order they were added; a
// key never written is an empty cell.

#include <QColor>
#include <QString>
#include <QVector>

#include <map>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct ReportCell
{
    QString text;
    QColor colour;
};

// The colours of cell texts.
namespace ReportColours {
inline QColor black() { return QColor(Qt::black); }
// The gap of a split no compared row beats.
inline QColor green() { return QColor(83, 148, 70); }
// The gap of an unbeaten finish equal to the reference time.
inline QColor magenta() { return QColor(QStringLiteral("#e115e5")); }
// The gap of a split a compared row beats.
inline QColor red() { return QColor(194, 38, 34); }
// Lap times, their gaps and marks, lap and radio speeds.
inline QColor grey() { return QColor(139, 138, 138); }
} // namespace ReportColours

class ReportCells
{
public:
    using Key = std::pair<int, int>; // row, column
    using Lines = std::multimap<Key, ReportCell>;

    // A further line of the cell at row and column.
    void add(int row, int column, const ReportCell &cell) { m_lines.emplace(Key(row, column), cell); }
    // The lines of one cell in the order they were added; none when empty.
    QVector<ReportCell> lines(int row, int column) const;
    bool isEmpty() const { return m_lines.empty(); }
    // Every line, by row, then column, then the order added.
    Lines::const_iterator begin() const { return m_lines.begin(); }
    Lines::const_iterator end() const { return m_lines.end(); }

private:
    // std::multimap keeps equal keys in the order they were inserted.
    Lines m_lines;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
