#include "programs/programlinks.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void linkPageSignals(QObject *page, QObject *receiver, std::initializer_list<PageLink> links,
                     QList<QMetaObject::Connection> &kept)
{
    if (!page)
        return;
    const QMetaObject *meta = page->metaObject();
    for (const PageLink &link : links) {
        // SIGNAL() puts its code digit first.
        const QByteArray signature = QMetaObject::normalizedSignature(link.signal + 1);
        if (meta->indexOfSignal(signature.constData()) >= 0)
            kept << QObject::connect(page, link.signal, receiver, link.slot);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
