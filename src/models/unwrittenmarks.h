#pragma once
// The passed marks that a next-to cycle set on its rows and left for the race
// file. A look-up passes over the entries they name as over those marked in
// the file, and the worker writes them once it idles (or once many wait): a
// commit by the worker empties the page cache of every other connection, and
// the finish line, which reads the queues at every finish, would read its
// pages again once per finish of a burst.
//
// Thread rules: any thread. Writers are serialized; a mark stays named by
// keys until the file holds it, and keep and drop never wait for a write.

#include "entities/entityptr.h"
#include "entities/nextto.h"

#include <QMutex>
#include <QVariantList>
#include <QVector>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class UnwrittenMarks
{
public:
    using NextToPtr = Entities::EntityPtr<Entities::NextTo>;

    struct Mark
    {
        NextToPtr entry;
        // The flag before the mark, given back when the file refuses it.
        boost::optional<qint64> before;
    };

    void keep(const QVector<Mark> &marks);
    int size() const;
    bool isEmpty() const { return size() == 0; }
    // The keys of the marked entries, of one line when given.
    QVariantList keys(const boost::optional<int> &logicalChannel = boost::none) const;
    // Their rows are gone from the file.
    void drop();
    // Writes every kept mark (each entry's flag as it is now) in one
    // transaction on the calling thread's connection. False when the file
    // refused: the marks are then given back in refused, and no longer kept.
    // The entries whose events were deleted meanwhile have no row to mark:
    // they are left out and named in gone.
    bool write(QVector<Mark> &refused, Entities::EntityList<Entities::NextTo> &gone);

private:
    mutable QMutex m_marksMutex;
    QVector<Mark> m_marks;
    // Counts the drops, so that a write lets go of only what it wrote.
    quint64 m_drops = 0;
    QMutex m_writeMutex;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
