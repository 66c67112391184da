// The operator's keys on a finish that waits for its bib: another bib, annul,
// skip, the same time for the next athlete and the end of that chain.

#include "testmain.h"

#include "startlinefixture.h"

#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"

#include <QLoggingCategory>
#include <QUuid>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::StartLine;

// Typed text, the key that ends the entry, and the finishes once it acted.
struct FinishKey
{
    QString text;
    int key;
    QString after;
};
using FinishKeys = QVector<FinishKey>;
Q_DECLARE_METATYPE(FinishKeys)

namespace {

constexpr qint64 FINISH_TICKS = 2000000;
constexpr qint64 ANNULLED = 32;
constexpr qint64 SKIPPED = 32768;


void finishInput(qint64 ticks)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setLogicalChannel(Vek3Enum::QSTOP);
    event->setPhysicalChannel(3);
    EventPtr put = event;
    RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, put);
}

// The finishes made of the input, in order: "bib" with "a" annulled, "s" skipped.
QString finishesAt(StartLine &line, qint64 ticks)
{
    QStringList shown;
    EventsListModelEx &events = line.events();
    for (int row = 0; row < events.rowCount(); ++row) {
        const EventPtr event = events.get(row);
        if (!event || event->getLogicalChannel() != Vek3Enum::QSTOP || event->getTicks() != ticks)
            continue;
        QString text = QString::number(event->getBibNumber());
        if (event->getFlag() & ANNULLED)
            text += QLatin1Char('a');
        if (event->getFlag() & SKIPPED)
            text += QLatin1Char('s');
        shown << text;
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace

class TestFinishKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void acceptanceKeys_data();
    void acceptanceKeys();
};

void TestFinishKeys::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestFinishKeys::acceptanceKeys_data()
{
    QTest::addColumn<FinishKeys>("keys");

    QTest::newRow("Enter: the bib proposed") << FinishKeys{{"1", Qt::Key_Return, "1"}};
    QTest::newRow("another bib, then Enter") << FinishKeys{{"2", Qt::Key_Return, "2"}, {"2", Qt::Key_Return, "2"}};
    QTest::newRow("F1 annuls") << FinishKeys{{"1", Qt::Key_F1, "1a"}};
    QTest::newRow("F2 skips") << FinishKeys{{"1", Qt::Key_F2, "1s"}};
    QTest::newRow("F3: the same time for bib 2")
        << FinishKeys{{"1", Qt::Key_F3, "1 0"}, {"2", Qt::Key_Return, "1 2"}, {"2", Qt::Key_Return, "1 2"}};
    QTest::newRow("F3, then 0 annuls the copy") << FinishKeys{{"1", Qt::Key_F3, "1 0"}, {"0", Qt::Key_Return, "1 0a"}};
}

void TestFinishKeys::acceptanceKeys()
{
    QFETCH(FinishKeys, keys);

    StartLine line;
    QVERIFY(line.idle());
    line.events().storeBasic(QVariant(), 1, 1, Vek3Enum::QSTART, 1, 1000000, 1);
    line.events().storeBasic(QVariant(), 2, 1, Vek3Enum::QSTART, 1, 1100000, 1);
    StopThread &stop = *line.program().stopThread;
    stop.stopNumber = 1;
    finishInput(FINISH_TICKS);
    QTRY_COMPARE(finishesAt(line, FINISH_TICKS), QStringLiteral("1"));
    for (const FinishKey &key : keys) {
        QVERIFY(line.type("txtStopNumber", key.text, key.key));
        QTRY_COMPARE(finishesAt(line, FINISH_TICKS), key.after);
    }
    // Accepted, annulled or skipped: no entry of this input is left.
    QTRY_VERIFY(stop.step() != 2);
    QCOMPARE(finishesAt(line, FINISH_TICKS), keys.last().after);
}

template struct DravoTest::Registration<TestFinishKeys>;

#include "tst_finishkeys.moc"
