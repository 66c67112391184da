/*
 * Ties a page to a program by signal and slot text, and passes one line's lock state to the
 * raw-event model. Both functions keep no state: connections go into the caller's list, and the
 * line-status maps are read from the race passed in.
 */
#include "programs/programlinks.h"

#include "intake/raweventslistmodel.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Appends to kept without clearing it, so linking the same page twice delivers each signal twice.
void linkPageSignals(QObject *page, QObject *receiver, std::initializer_list<PageLink> links,
                     QList<QMetaObject::Connection> &kept)
{
    if (!page)
        return;
    const QMetaObject *meta = page->metaObject();
    for (const PageLink &link : links) {
        // SIGNAL() puts its code digit first.
        const QByteArray signature = QMetaObject::normalizedSignature(link.signal + 1);
        // The lookup needs the bare signature and connect needs the coded text: "2closing()" is
        // looked up as "closing()" but connected whole. A signal the page lacks adds nothing to
        // kept.
        if (meta->indexOfSignal(signature.constData()) >= 0)
            kept << QObject::connect(page, link.signal, receiver, link.slot);
    }
}

void handOverLockedLine(const RunningRace &race, LockedLine line, bool isLocked,
                        const Entities::EntityPtr<Entities::Event> &event)
{
    switch (line) {
    case LockedLine::Start:
        RawEventsListModel::showLockedLineEvents(QStringLiteral("START LCK"), race.lineStatusStart.get(), isLocked,
                                                 event);
        break;
    case LockedLine::Lap:
        RawEventsListModel::showLockedLineEvents(QStringLiteral("LAP LCK"), race.lineStatusLap.get(), isLocked, event);
        break;
    case LockedLine::Stop:
        RawEventsListModel::showLockedLineEvents(QStringLiteral("STOP LCK"), race.lineStatusStop.get(), isLocked,
                                                 event);
        break;
    case LockedLine::Aux:
        RawEventsListModel::showLockedLineEvents(QStringLiteral("AUX LCK"), race.lineStatusAux.get(), isLocked, event);
        break;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
