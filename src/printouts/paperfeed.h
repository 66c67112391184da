#pragma once
// The pieces of the printer (newText) made into rows of the paper roll for
// the printout form, so that a road printing thousands of pieces costs the
// form one call per turn of the event loop instead of one script call per
// piece. The rows, made as each piece arrives:
// - the first "\n" of a piece is dropped and its first "\r" ends the row, so
//   "\r\n" and "\r" each end a row and "\n" alone adds nothing; a large line
//   feed (largeLF) leaves an empty row after the row it ends;
// - once the roll holds a row break, a row never grows past rowLength
//   characters: the rest of a piece goes on in the next row (the first row
//   is never cut).
// Other carriage returns and line feeds of a piece are not shown.
//
// takeRows answers the rows made since the last call, "\n" between rows: its
// first part goes on the roll's last row, each later part is a new row.
//
// Thread rules: lives on the GUI thread with the printer. Pieces printed on
// another thread arrive queued, in the order of emission; rowsReady is
// emitted on a later turn of the event loop, once for the pieces that
// arrived until then.

#include <QObject>
#include <QPointer>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Printer;

class PaperFeed : public QObject
{
    Q_OBJECT
    // The printer whose pieces are fed; null for none.
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int rowLength READ rowLength CONSTANT)
    // Rows made and not yet taken.
    Q_PROPERTY(bool hasRows READ hasRows)

public:
    static constexpr int ROW_LENGTH = 24;

    explicit PaperFeed(QObject *parent = nullptr);

    QObject *source() const;
    void setSource(QObject *printer);
    int rowLength() const { return ROW_LENGTH; }
    bool hasRows() const { return !m_made.isEmpty(); }

    Q_INVOKABLE QString takeRows();
    // One piece as the printer emits it.
    void addPiece(const QString &text, bool largeLF);

signals:
    void sourceChanged();
    void rowsReady();

private:
    void addPart(QString part);
    void tellRows();

    QPointer<Printer> m_printer;
    QMetaObject::Connection m_connection;
    QString m_made;
    // Characters in the last row, and whether the roll holds a row break yet.
    int m_currentRowLength = 0;
    bool m_hasRowBreak = false;
    bool m_told = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
