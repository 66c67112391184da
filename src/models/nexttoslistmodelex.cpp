#include "models/nexttoslistmodelex.h"

#include "entities/nextto.h"
#include "entities/race.h"
#include "race/runningrace.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The stored entries of one race, in table order.
Entities::EntityList<Entities::NextTo> entriesOf(const QVariant &idRace)
{
    auto entries = Biz::NextTosBiz().list(false);
    const QString id = idRace.toString();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&id](const Entities::EntityPtr<Entities::NextTo> &entry) {
                                     return !entry || !entry->getidRace()
                                         || entry->getidRace()->getidRace().toString() != id;
                                 }),
                  entries.end());
    return entries;
}

} // namespace

NextTosListModelEx::NextTosListModelEx(RunningRace *race, QObject *parent)
    : Biz::NextTosListModel(parent, [idRace = race ? race->getIdRace() : QVariant()] { return entriesOf(idRace); })
    , m_worker(QStringLiteral("CalcListThread"))
{
    m_worker.start([this] { Biz::NextTosListModel::refresh(); });
}

NextTosListModelEx::~NextTosListModelEx()
{
    closeThread();
}

bool NextTosListModelEx::refresh()
{
    m_worker.request();
    return true;
}

void NextTosListModelEx::closeThread()
{
    m_worker.closeThread();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
