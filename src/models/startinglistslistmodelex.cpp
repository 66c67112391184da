#include "models/startinglistslistmodelex.h"

#include "entities/startinglist.h"
#include "entities/wenloexception.h"
#include "race/runningrace.h"

#include <QMetaObject>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

StartingListsListModelEx::StartingListsListModelEx(RunningRace *race, bool onlyNotStarted, const QVariant &run,
                                                   QObject *parent)
    : Biz::StartingListsListModel(parent,
                                  [this] {
                                      const QVariant shown = this->run();
                                      const boost::optional<int> run =
                                          shown.isValid() ? boost::optional<int>(shown.toInt()) : boost::none;
                                      return Biz::StartingListsBiz().listFilter(m_idRace, run, boost::none,
                                                                                m_onlyNotStarted);
                                  },
                                  false)
    , m_idRace(race ? race->getIdRace() : QVariant())
    , m_onlyNotStarted(onlyNotStarted)
    , m_run(run)
{
    if (m_idRace.isValid()) {
        refresh();
        refreshNextAutoStart();
    }
}

void StartingListsListModelEx::setRun(const QVariant &run)
{
    {
        QMutexLocker locker(&mutex());
        m_run = run;
    }
    if (m_idRace.isValid())
        refresh();
    emit runChanged();
}

QVariant StartingListsListModelEx::run() const
{
    QMutexLocker locker(&mutex());
    return m_run;
}

void StartingListsListModelEx::refreshNextAutoStart()
{
    QMutexLocker locker(&mutex());
    try {
        m_nextAutoStart = Biz::StartingListsBiz().getNextAutoStart(m_idRace);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::StartingListsListModelEx::refreshNextAutoStart",
                                           __FILE__, __LINE__);
    }
}

StartingListsListModelEx::StartingListPtr StartingListsListModelEx::nextAutoStart() const
{
    QMutexLocker locker(&mutex());
    return m_nextAutoStart;
}

bool StartingListsListModelEx::removeElement(int bibNumber, int run, const boost::optional<int> &heat)
{
    if (QThread::currentThread() == thread())
        return removeFromList(bibNumber, run, heat);
    bool removed = false;
    QMetaObject::invokeMethod(
        this, [&] { removed = removeFromList(bibNumber, run, heat); }, Qt::BlockingQueuedConnection);
    return removed;
}

bool StartingListsListModelEx::removeFromList(int bibNumber, int run, const boost::optional<int> &heat)
{
    QMutexLocker locker(&mutex());
    for (int row = 0; row < rows().size(); ++row) {
        const StartingListPtr &entry = rows().at(row);
        if (entry->getBibNumber() != boost::optional<qint64>(bibNumber)
            || entry->getRun() != boost::optional<qint64>(run)
            || (heat && entry->getHeat() != boost::optional<qint64>(*heat)))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        rows().remove(row);
        endRemoveRows();
        return true;
    }
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
