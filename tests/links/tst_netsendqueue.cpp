// The PC-to-PC link's send queue: which queued copies of a list a newer copy
// or a new peer makes needless, and what always stays.

#include "testmain.h"

#include "links/netsendqueue.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// "name" is a message of its own, "name:List" a copy of the whole list.
NetMessage messageOf(const QString &entry)
{
    // An entry without a colon has no second part, and value(1) then gives an empty string:
    // "event" becomes {"event", ""}, while "old:Events" becomes {"old", "Events"}.
    const QStringList parts = entry.split(QLatin1Char(':'));
    return {parts.value(0), parts.value(1)};
}

QStringList namesIn(NetSendQueue &queue)
{
    QStringList names;
    for (const NetMessage &message : queue.takeAll())
        names << message.text;
    return names;
}

} // namespace

// Every row runs through the one test function on a fresh queue: fill it, send the head if the row
// asks for it, do one operation, then compare the sent flag and the texts left.
class TestNetSendQueue : public QObject
{
    Q_OBJECT

private slots:
    void needlessCopiesLeave_data();
    void needlessCopiesLeave();
};

void TestNetSendQueue::needlessCopiesLeave_data()
{
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<bool>("headSent");
    // "append <entry>" or "drop <list>,<list>" (a new peer).
    QTest::addColumn<QString>("operation");
    // Texts alone, in queue order: namesIn() leaves out the list part after the colon.
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<bool>("headSentAfter");

    QTest::newRow("newer copy takes the older's place at the end")
        << QStringList{"head", "old:Events", "event"} << true << "append new:Events"
        << QStringList{"head", "event", "new"} << true;
    QTest::newRow("copy on the wire stays") << QStringList{"old:Events", "event"} << true << "append new:Events"
                                            << QStringList{"old", "event", "new"} << true;
    // Same queue and operation as the row before; headSent alone decides whether "old" survives.
    QTest::newRow("copy not yet sent gives way") << QStringList{"old:Events", "event"} << false
                                                 << "append new:Events" << QStringList{"event", "new"} << false;
    QTest::newRow("copy of another list stays") << QStringList{"head", "athletes:Athletes"} << true
                                                << "append new:Events"
                                                << QStringList{"head", "athletes", "new"} << true;
    // "head", "event" and "other" share an empty list name. That must not count as a common list,
    // or the append would remove "event".
    QTest::newRow("single messages stay") << QStringList{"head", "event"} << true << "append other"
                                          << QStringList{"head", "event", "other"} << true;
    // "events" leaves although it was sent, so the flag falls to false: the new head, "event", has
    // not gone out yet. Commands is not among the dropped lists, which keeps "parameters".
    QTest::newRow("new peer: copies of its lists leave, head too")
        << QStringList{"events:Events", "event", "athletes:Athletes", "bibs", "parameters:Commands", "settings"}
        << true << "drop Events,Athletes" << QStringList{"event", "bibs", "parameters", "settings"} << false;
    QTest::newRow("new peer: a single message on the wire stays")
        << QStringList{"event", "events:Events"} << true << "drop Events" << QStringList{"event"} << true;
}

void TestNetSendQueue::needlessCopiesLeave()
{
    QFETCH(QStringList, queued);
    QFETCH(bool, headSent);
    QFETCH(QString, operation);
    QFETCH(QStringList, remaining);
    QFETCH(bool, headSentAfter);

    NetSendQueue queue;
    for (const QString &entry : queued)
        queue.append(messageOf(entry));
    // Must come before the operation, since the sent flag decides what an append may remove. The
    // text is compared without its list part.
    if (headSent)
        QCOMPARE(queue.transmitHead(), messageOf(queued.first()).text);
    const QString argument = operation.section(QLatin1Char(' '), 1);
    if (operation.startsWith(QLatin1String("append"))) {
        queue.append(messageOf(argument));
    } else {
        const QStringList lists = argument.split(QLatin1Char(','));
        queue.dropLists(QSet<QString>(lists.cbegin(), lists.cend()));
    }
    // Read before namesIn() takes the messages out of the queue.
    QCOMPARE(queue.isHeadSent(), headSentAfter);
    QCOMPARE(namesIn(queue), remaining);
}

template struct DravoTest::Registration<TestNetSendQueue>;

#include "tst_netsendqueue.moc"
