#pragma once
// The journal rows the raw-events journal refused (a full disk), kept in
// arrival order until it takes them. A kept row is the very object the
// intake goes on changing (confirmed, from a locked line), so it is written
// once, as it stands then, and never twice.
//
// Thread rules: the intake thread only.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QList>
#include <QVariantList>

namespace Wenlo {
namespace Vek3 {
namespace Biz {
class RawEventsBiz;
} // namespace Biz
namespace UI {

class JournalBacklog
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    // Past this many kept rows a new one is refused.
    static constexpr int MAX_ROWS = 100000;

    bool isEmpty() const { return m_rows.isEmpty(); }
    int size() const { return m_rows.size(); }
    // False when MAX_ROWS are kept already.
    bool append(const EventPtr &row);
    // Rows older than the kept ones (read back, or kept before this
    // worker), in their order, ahead of them.
    void prepend(const QList<EventPtr> &rows) { m_rows = rows + m_rows; }
    const QList<EventPtr> &rows() const { return m_rows; }
    // The kept row of that event's id; null when none is kept.
    EventPtr find(const EventPtr &event) const;
    // Sets confirmedFlag on the kept rows of those ids and takes their ids
    // out of ids: they are written confirmed.
    void confirm(QVariantList &ids, qlonglong confirmedFlag);
    // Writes the kept rows in order, each one leaving the backlog once
    // written (or found in the journal already); what the journal throws
    // passes on, the rest kept.
    void writeTo(Biz::RawEventsBiz &journal);

private:
    static bool holds(Biz::RawEventsBiz &journal, const EventPtr &row);

    QList<EventPtr> m_rows;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
