// HandleEvents: inputs whose store the race file refused while it took no
// writes (a full disk), dispatched again once it takes them.

#include "intake/handleevents.h"

#include "app/application.h"
#include "app/utils.h"
#include "database/racefilewriteprobe.h"
#include "intake/intakelogging.h"
#include "intake/raweventslistmodel.h"
#include "race/runningrace.h"

#include <QTimer>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int STORED_NOTICE_MS = 5000;

} // namespace

void HandleEvents::onStoreRefused(QVariant idEvent)
{
    const QString id = idEvent.toString();
    // No longer in flight: the retry below, or the next opening, dispatches it again.
    RawEventsListModel::settleTaken({idEvent});
    if (id.isEmpty() || !currentRunningRace())
        return;
    // A file that takes writes refused it by a rule of its own (a
    // constraint), which a second try would meet again: the next opening
    // tries it, as before.
    if (m_refusedStores.isEmpty() && Dal_QxORM::raceFileTakesWrites())
        return;
    m_refusedStores.insert(id);
    if (!m_storeRetry->isActive())
        m_storeRetry->start();
}

void HandleEvents::retryRefusedStores()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race || m_refusedStores.isEmpty()) {
        m_storeRetry->stop();
        return;
    }
    // While suspended the race is closing or opening: the opening replays
    // them. The rows go to the journal first, which a replay reads.
    if (m_isSuspended || !writeBacklog() || !Dal_QxORM::raceFileTakesWrites())
        return;
    m_storeRetry->stop();
    const QSet<QString> refused = std::exchange(m_refusedStores, {});
    // Counted before the replay: the intake itself may settle one at once.
    for (const QString &id : refused) {
        if (!m_storesTriedAgain.contains(id)) {
            m_storesTriedAgain.insert(id);
            ++m_storesTriedAgainCount;
        }
    }
    QSet<QString> dispatched;
    replayRows(race, &refused, false, &dispatched);
    // Rows passed over (settled meanwhile, or no longer journaled) are not told of.
    for (const QString &id : refused) {
        if (!dispatched.contains(id) && m_storesTriedAgain.remove(id))
            --m_storesTriedAgainCount;
    }
    noteSettled({});
}

void HandleEvents::noteSettled(const QVariantList &ids)
{
    for (const QVariant &id : ids)
        m_storesTriedAgain.remove(id.toString());
    if (!m_storesTriedAgain.isEmpty() || m_storesTriedAgainCount == 0)
        return;
    const int stored = std::exchange(m_storesTriedAgainCount, 0);
    qCInfo(lcIntake) << stored << "timing inputs the race file refused are stored now";
    Utils::showInfoMessage(tr("Timing inputs the race file refused are stored now: %1").arg(stored),
                           STORED_NOTICE_MS);
}

void HandleEvents::forgetRefusedStores()
{
    m_refusedStores.clear();
    m_storesTriedAgain.clear();
    m_storesTriedAgainCount = 0;
    m_storeRetry->stop();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
