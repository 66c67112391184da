#include "intake/journalbacklog.h"

#include "biz/raweventsbiz.h"

#include <QUuid>

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Ids as the journal keys them, whatever their spelling.
QString keyOf(const QVariant &id)
{
    const QUuid uuid = id.toUuid();
    return uuid.isNull() ? id.toString() : uuid.toString(QUuid::WithoutBraces);
}

} // namespace

bool JournalBacklog::append(const EventPtr &row)
{
    if (m_rows.size() >= MAX_ROWS)
        return false;
    m_rows.append(row);
    return true;
}

JournalBacklog::EventPtr JournalBacklog::find(const EventPtr &event) const
{
    if (!event || m_rows.isEmpty())
        return EventPtr();
    const QString key = keyOf(event->getidEvent());
    for (const EventPtr &row : m_rows) {
        if (row == event || keyOf(row->getidEvent()) == key)
            return row;
    }
    return EventPtr();
}

void JournalBacklog::confirm(QVariantList &ids, qlonglong confirmedFlag)
{
    if (m_rows.isEmpty())
        return;
    for (const EventPtr &row : qAsConst(m_rows)) {
        const QString key = keyOf(row->getidEvent());
        const auto kept = std::find_if(ids.begin(), ids.end(), [&](const QVariant &id) { return keyOf(id) == key; });
        if (kept == ids.end())
            continue;
        row->setFlag(row->getFlag() | confirmedFlag);
        ids.erase(kept);
    }
}

void JournalBacklog::writeTo(Biz::RawEventsBiz &journal)
{
    while (!m_rows.isEmpty()) {
        const EventPtr row = m_rows.first();
        try {
            journal.add(row);
        } catch (const std::exception &) {
            // A row of that key is in the journal already: the input is
            // journaled, and its row is left as it is.
            if (!holds(journal, row))
                throw;
        }
        m_rows.removeFirst();
    }
}

bool JournalBacklog::holds(Biz::RawEventsBiz &journal, const EventPtr &row)
{
    try {
        return bool(journal.getSingle(row->getidEvent(), false));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
