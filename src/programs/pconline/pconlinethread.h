#pragma once
// The PC-online worker in least form: the reprint of a vintage car's
// passage, which today records the row asked for.
//
// Thread rules: any thread.

#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PcOnlineThread
{
public:
    void onReprintVintageCarPassage(qint64 rowIndex)
    {
        QMutexLocker locker(&mutex);
        reprintedRows.append(rowIndex);
    }

    mutable QMutex mutex;
    QList<qint64> reprintedRows;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
