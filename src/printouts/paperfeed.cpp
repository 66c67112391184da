/*
 * Turns the pieces a Printer emits into rows of text for a paper view. addPiece handles the line
 * breaks, addPart wraps long rows, and both append to one buffer. The first piece queues a single
 * rowsReady signal, after which the receiver collects the text with takeRows.
 */
#include "printouts/paperfeed.h"

#include "printouts/printer.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

PaperFeed::PaperFeed(QObject *parent) : QObject(parent) {}

QObject *PaperFeed::source() const
{
    return m_printer.data();
}

void PaperFeed::setSource(QObject *printer)
{
    // An object that is not a Printer becomes null here, which simply ends the feed.
    auto *fed = qobject_cast<Printer *>(printer);
    if (fed == m_printer)
        return;
    disconnect(m_connection);
    m_printer = fed;
    if (fed)
        m_connection = connect(fed, &Printer::newText, this, &PaperFeed::addPiece);
    emit sourceChanged();
}

// Empties the buffer but keeps the row length, so an unfinished row goes on wrapping correctly.
QString PaperFeed::takeRows()
{
    QString rows;
    rows.swap(m_made);
    return rows;
}

// At most one break per piece: "a\r\nb\r\n" gives "a", a break and "b".
void PaperFeed::addPiece(const QString &text, bool largeLF)
{
    QString piece = text;
    const int lineFeed = piece.indexOf(QLatin1Char('\n'));
    if (lineFeed >= 0)
        piece.remove(lineFeed, 1);
    const int breakAt = piece.indexOf(QLatin1Char('\r'));
    if (breakAt < 0) {
        addPart(piece);
    } else {
        addPart(piece.left(breakAt));
        m_made += largeLF ? QLatin1String("\n\n") : QLatin1String("\n");
        m_hasRowBreak = true;
        m_currentRowLength = 0;
        addPart(piece.mid(breakAt + 1));
    }
    if (!m_told) {
        m_told = true;
        QMetaObject::invokeMethod(this, &PaperFeed::tellRows, Qt::QueuedConnection);
    }
}

void PaperFeed::addPart(QString part)
{
    part.remove(QLatin1Char('\r'));
    part.remove(QLatin1Char('\n'));
    // Before the first break the row's start is unknown, so nothing wraps. Afterwards the length
    // never exceeds ROW_LENGTH, which keeps fill from going negative.
    while (m_hasRowBreak && m_currentRowLength + part.size() > ROW_LENGTH) {
        const int fill = ROW_LENGTH - m_currentRowLength;
        m_made += part.leftRef(fill);
        m_made += QLatin1Char('\n');
        part.remove(0, fill);
        m_currentRowLength = 0;
    }
    m_currentRowLength += part.size();
    m_made += part;
}

void PaperFeed::tellRows()
{
    // Cleared before the signal, so a piece arriving during it queues another.
    m_told = false;
    if (!m_made.isEmpty())
        emit rowsReady();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
