#include "models/resultslistmodel.h"

#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

ResultsListModel::ResultsListModel(RunningRace *race, QObject *parent)
    : QObject(parent)
{
    if (!race || !race->isSwimming())
        return;
    m_worker = std::make_unique<RequestLoop>(QStringLiteral("SwimmingDataThread"));
    m_worker->start([this] { ++passCount; });
}

ResultsListModel::~ResultsListModel()
{
    closeThread();
}

void ResultsListModel::refresh()
{
    if (m_worker)
        m_worker->request();
}

void ResultsListModel::closeThread()
{
    if (m_worker)
        m_worker->closeThread();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
