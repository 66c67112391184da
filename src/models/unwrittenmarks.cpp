#include "models/unwrittenmarks.h"

#include "biz/nexttosbiz.h"
#include "database/dbsession.h"
#include "entities/wenloexception.h"

#include <exception>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

int UnwrittenMarks::keep(const QVector<Mark> &marks)
{
    QMutexLocker locker(&m_marksMutex);
    m_marks += marks;
    return m_marks.size();
}

bool UnwrittenMarks::isEmpty() const
{
    QMutexLocker locker(&m_marksMutex);
    return m_marks.isEmpty();
}

void UnwrittenMarks::drop()
{
    QMutexLocker locker(&m_marksMutex);
    m_marks.clear();
}

bool UnwrittenMarks::write(QVector<Mark> &refused)
{
    QMutexLocker writing(&m_writeMutex);
    QVector<Mark> marks;
    {
        QMutexLocker locker(&m_marksMutex);
        marks = std::exchange(m_marks, {});
    }
    if (marks.isEmpty())
        return true;
    try {
        Biz::NextTosBiz store;
        Dal_QxORM::DbSession session;
        for (const Mark &mark : qAsConst(marks))
            store.writeFlag(mark.entry);
        session.commit();
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::UnwrittenMarks::write", __FILE__, __LINE__);
    }
    refused = std::move(marks);
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
