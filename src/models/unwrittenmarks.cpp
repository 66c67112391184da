/*
 * Keeps marks in memory, in order of arrival, until one transaction writes them to the race file.
 * A write copies the list under the marks mutex, stores the copy without holding that mutex, then
 * takes it again to remove what it handled. Marks can therefore be added or dropped while a write
 * is running, and a separate mutex keeps two writes from handling the same marks.
 */
#include "models/unwrittenmarks.h"

#include "biz/nexttosbiz.h"
#include "database/dbsession.h"
#include "entities/wenloexception.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void UnwrittenMarks::keep(const QVector<Mark> &marks)
{
    QMutexLocker locker(&m_marksMutex);
    // New marks must go to the end: a running write later removes its own from the front by count.
    m_marks += marks;
}

int UnwrittenMarks::size() const
{
    QMutexLocker locker(&m_marksMutex);
    return m_marks.size();
}

QVariantList UnwrittenMarks::keys(const boost::optional<int> &logicalChannel) const
{
    QVariantList keys;
    QMutexLocker locker(&m_marksMutex);
    keys.reserve(m_marks.size());
    for (const Mark &mark : m_marks) {
        if (!logicalChannel || mark.entry->getLogicalChannel() == *logicalChannel)
            keys.append(mark.entry->getidNextTo());
    }
    return keys;
}

void UnwrittenMarks::drop()
{
    QMutexLocker locker(&m_marksMutex);
    m_marks.clear();
    // Tells a running write that the marks it copied are already off the list.
    ++m_drops;
}

bool UnwrittenMarks::write(QVector<Mark> &refused, Entities::EntityList<Entities::NextTo> &gone)
{
    QMutexLocker writing(&m_writeMutex);
    QVector<Mark> marks;
    quint64 drops = 0;
    {
        QMutexLocker locker(&m_marksMutex);
        marks = m_marks;
        // Read under the same lock as the copy, so that a drop after it is noticed.
        drops = m_drops;
    }
    if (marks.isEmpty())
        return true;
    bool written = false;
    try {
        Entities::EntityList<Entities::NextTo> entries;
        entries.reserve(marks.size());
        for (const Mark &mark : qAsConst(marks))
            entries.append(mark.entry);
        Biz::NextTosBiz store;
        Dal_QxORM::DbSession session;
        // A deleted event took its entries' rows along: nothing to mark there.
        gone = store.withEventGone(entries);
        for (const auto &entry : qAsConst(gone))
            entries.removeAll(entry);
        store.writeFlags(entries);
        session.commit();
        // Set only once the commit has returned, so an exception at any step counts as refused.
        written = true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::UnwrittenMarks::write", __FILE__, __LINE__);
    }
    {
        // Only writes take marks from the front; a drop took them all.
        QMutexLocker locker(&m_marksMutex);
        // Runs after a failure too. If 3 marks were copied and 2 came in meanwhile, the first 3 of
        // 5 go and 2 stay. After a drop, whatever is listed is newer and must stay.
        if (m_drops == drops)
            m_marks.remove(0, marks.size());
    }
    if (!written) {
        refused = marks;
        // May have been filled before the failure; the entries are all reported in refused
        // instead.
        gone.clear();
    }
    return written;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
