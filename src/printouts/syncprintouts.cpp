// The records of a clock synchronisation and of its test. Each holds the
// printer mutex from its first piece to its last.

#include "app/application.h"
#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "race/datetime.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace PrintoutConstants;
// In ticks: 3000000 to the minute make 50000 to the second.
constexpr qint64 MINUTE = 3000000;
constexpr qint64 HALF_MINUTE = 1500000;

// The physical channel's name; empty for a channel without one.
QString physicalChannelName(uint physicalChannel)
{
    // The local shared pointer keeps the application alive during the call; without an application
    // the name is empty.
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->physicalChannelName(int(physicalChannel)) : QString();
}

} // namespace

// Takes no lock, as its callers already hold the mutex. The text follows the channel name with no
// separator, so a caller has to bring its own.
void Printer::printSyncHead(const QString &title, uint physicalChannel, const QString &text)
{
    printText(1, 2, LINE_END + title + LINE_END);
    printText(1, 2, tr("Line") + QStringLiteral(": ") + physicalChannelName(physicalChannel) + text + LINE_END);
}

// Like printSyncHead, relies on the caller's lock.
void Printer::printSyncTime(qint64 time)
{
    printText(1, 2, tr("Date") + QStringLiteral(": "));
    printDate(1, 2, time, true);
    printText(1, 2, tr("Hour") + QStringLiteral(": "));
    printText(0, 0, timeField(time, Vek3Enum::QFMT_CRONO, false) + LINE_END);
}

void Printer::printSync(uint physicalChannel, qlonglong time, const QString &text)
{
    QMutexLocker lock(&mutex);
    printSyncHead(tr("    SYNCHRONIZED         "), physicalChannel, text);
    printSyncTime(time);
}

// Time and date come as finished text and are printed as given, without the tick conversion of the
// other overload.
void Printer::printSync(uint physicalChannel, const QString &time, const QString &date)
{
    QMutexLocker lock(&mutex);
    printSyncHead(tr("    SYNCHRONIZED         "), physicalChannel, QString());
    printText(1, 2, tr("Date") + QStringLiteral(": "));
    printText(1, 2, date);
    printFormattedText(1, 2, "\r\n");
    printText(1, 2, tr("Hour") + QStringLiteral(": "));
    printText(1, 2, time);
    printLineFeed(1);
}

bool Printer::printTestSync(uint physicalChannel, qlonglong time)
{
    QMutexLocker lock(&mutex);
    printSyncHead(tr("  SYNCHRONIZATION TEST"), physicalChannel, QString());
    printSyncTime(time);
    printText(1, 2, tr("Diff. full minute:") + LINE_END);
    const qint64 rounded = DateTime::roundTimeLowPrecision(time);
    // What is left after the last full minute. A rounded time of 3150000 leaves 150000 and prints
    // as plus three seconds. One of 5900000 leaves 2900000, past the half, so the distance to the
    // next minute, 100000, prints as minus two seconds. Exactly half a minute counts as plus.
    const qint64 inMinute = rounded - (rounded / MINUTE) * MINUTE;
    const bool after = inMinute <= HALF_MINUTE;
    const qint64 difference = after ? inMinute : MINUTE - inMinute;
    printText(0, 0, timeField(difference, Vek3Enum::QFMT_RUNNING, false, after ? '+' : '-') + LINE_END);
    printLineFeed(1);
    // The result does not depend on the difference: each call that gets here returns true.
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
