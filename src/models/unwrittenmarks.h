#pragma once
// The passed marks that a next-to cycle set on its rows and left for the race
// file. Whoever reads the queues from the file next writes them first, on its
// own connection: a commit by the worker would empty the page cache of the
// line that waits for its answer, once per finish, and a burst at the finish
// would queue behind those reads.
//
// Thread rules: any thread. Writers are serialized, so that a reader that
// finds no mark left knows the file holds them all; keep and drop never wait
// for a write.

#include "entities/entityptr.h"
#include "entities/nextto.h"

#include <QMutex>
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

    // Returns how many marks are kept now.
    int keep(const QVector<Mark> &marks);
    bool isEmpty() const;
    // Their rows are gone from the file.
    void drop();
    // Writes every kept mark (each entry's flag as it is now) in one
    // transaction on the calling thread's connection. False when the file
    // refused: the marks are then given back in refused, and no longer kept.
    bool write(QVector<Mark> &refused);

private:
    mutable QMutex m_marksMutex;
    QVector<Mark> m_marks;
    QMutex m_writeMutex;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
