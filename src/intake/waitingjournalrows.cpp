/*
 * Keeps the refused rows in one process-wide list behind a mutex. keep appends to it under the
 * lock, and takeAll hands over the whole list and leaves it empty. The row that enters an empty
 * list also raises the notice, so a burst is announced once and the next one only after a takeAll.
 */
#include "intake/waitingjournalrows.h"

#include "intake/handleevents.h"
#include "intake/intakelogging.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace WaitingJournalRows {

namespace {

struct Rows
{
    QMutex mutex;
    QList<Entities::EntityPtr<Entities::Event>> rows;
    bool refusing = false;
};

Rows &rows()
{
    // Built at the first call, whichever thread makes it: the language guarantees a single
    // initialisation.
    static Rows kept;
    return kept;
}

} // namespace

bool keep(const Entities::EntityPtr<Entities::Event> &row)
{
    // Nothing to keep counts as kept, so a null row is not reported as a loss.
    if (!row)
        return true;
    Rows &kept = rows();
    bool first = false;
    {
        QMutexLocker lock(&kept.mutex);
        // refusing stays set until takeAll, so only the first row lost to a full list is logged.
        if (kept.rows.size() >= MAX_ROWS) {
            if (!kept.refusing)
                qCCritical(lcIntake) << "More than" << MAX_ROWS << "timing inputs wait for the journal: one is lost";
            kept.refusing = true;
            return false;
        }
        first = kept.rows.isEmpty();
        kept.rows.append(row);
    }
    // The lock is released by now: logging and the notice hold up no other keep or takeAll.
    if (first) {
        qCCritical(lcIntake) << "The raw-events journal refuses a timing input before the intake runs: it is kept "
                                "until the journal takes it";
        HandleEvents::noticeUnjournaledInputs(
            QCoreApplication::translate("HandleEvents", "kept until the journal takes them"));
    }
    return true;
}

QList<Entities::EntityPtr<Entities::Event>> takeAll()
{
    Rows &kept = rows();
    QMutexLocker lock(&kept.mutex);
    kept.refusing = false;
    return std::exchange(kept.rows, {});
}

int count()
{
    Rows &kept = rows();
    QMutexLocker lock(&kept.mutex);
    return kept.rows.size();
}

} // namespace WaitingJournalRows
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
