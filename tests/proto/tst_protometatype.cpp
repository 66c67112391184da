// A timing-unit input crosses from one thread to another through a queued
// signal as a copy, with all its values (also an input type the enum does not
// declare, and fields the schema does not know) and in the order sent.

#include "protometatypes.h"
#include "prototimingd.h"
#include "testmain.h"

#include <google/protobuf/unknown_field_set.h>

#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

class InputSource : public QObject
{
    Q_OBJECT

signals:
    void inputGenerated(const protoTimingd::EventInput &input);
};

// Lives on the worker thread: notes where it ran, and hands every input back.
class InputRelay : public QObject
{
    Q_OBJECT

public:
    std::atomic<QThread *> ranOn{nullptr};

public slots:
    void relay(const protoTimingd::EventInput &input)
    {
        ranOn = QThread::currentThread();
        protoTimingd::EventInput copy(input);
        emit relayed(copy);
    }

signals:
    void relayed(const protoTimingd::EventInput &input);
};

class InputSink : public QObject
{
    Q_OBJECT

public:
    QList<protoTimingd::EventInput> received;

public slots:
    void take(const protoTimingd::EventInput &input) { received << input; }
};

protoTimingd::EventInput makeInput(int type, protoTimingd::EventEdgeType edge, qint64 ticks)
{
    protoTimingd::EventInput input;
    input.set_eventid(2147483647);
    input.set_ticks(ticks);
    input.set_type(static_cast<protoTimingd::EventType>(type));
    input.set_edge(edge);
    return input;
}

} // namespace

class TestProtoMetaType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registeredUnderShortNames();
    void inputCrossesThreadsIntact();
};

void TestProtoMetaType::initTestCase()
{
    Wenlo::Vek3::Proto::registerProtoMetaTypes();
}

void TestProtoMetaType::registeredUnderShortNames()
{
    // Looked up by name first: asking for the id by type would register it on its own.
    const char *const names[] = {"protoTimingd::EventInput", "protoTimingd::EventOstrel",
                                 "protoTimingd::EventRadioSignalQuality", "protoTimingd::EventBTConnect"};
    for (const char *name : names)
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);

    QCOMPARE(QMetaType::type("protoTimingd::EventInput"), qMetaTypeId<protoTimingd::EventInput>());
    QCOMPARE(QMetaType::type("protoTimingd::EventOstrel"), qMetaTypeId<protoTimingd::EventOstrel>());
    QCOMPARE(QMetaType::type("protoTimingd::EventRadioSignalQuality"), qMetaTypeId<protoTimingd::EventRadioSignalQuality>());
    QCOMPARE(QMetaType::type("protoTimingd::EventBTConnect"), qMetaTypeId<protoTimingd::EventBTConnect>());
    QCOMPARE(QString::fromStdString(protoTimingd::EventInput::descriptor()->full_name()),
             QStringLiteral("wenlo.proto.timingd.EventInput"));
}

void TestProtoMetaType::inputCrossesThreadsIntact()
{
    QThread worker;
    worker.setObjectName(QStringLiteral("proto test worker"));
    InputSource source;
    InputRelay relay;
    InputSink sink;
    relay.moveToThread(&worker);
    connect(&source, &InputSource::inputGenerated, &relay, &InputRelay::relay, Qt::QueuedConnection);
    connect(&relay, &InputRelay::relayed, &sink, &InputSink::take, Qt::QueuedConnection);
    worker.start();

    QList<protoTimingd::EventInput> sent;
    sent << makeInput(protoTimingd::EVTTYPE_START_KEY, protoTimingd::EDGE_FALLING, 86'400'000'000'000)
         << makeInput(176, protoTimingd::EDGE_RISING, 86'400'000'050'000) // radio start, not in the enum
         << makeInput(protoTimingd::EVTTYPE_STOP_LINE, protoTimingd::EDGE_UNDEFINED, -1);
    sent[1].GetReflection()->MutableUnknownFields(&sent[1])->AddVarint(9, 42);

    for (const protoTimingd::EventInput &input : qAsConst(sent))
        emit source.inputGenerated(input);
    sent[0].set_ticks(0); // the queued copies must not see later changes of the sender's object

    QTRY_COMPARE_WITH_TIMEOUT(sink.received.size(), 3, 5000);
    QCOMPARE(relay.ranOn.load(), &worker);

    sent[0].set_ticks(86'400'000'000'000);
    for (int i = 0; i < sent.size(); ++i) {
        const protoTimingd::EventInput &got = sink.received.at(i);
        QCOMPARE(got.eventid(), 2147483647u);
        QCOMPARE(got.ticks(), sent.at(i).ticks());
        QCOMPARE(int(got.type()), int(sent.at(i).type()));
        QCOMPARE(int(got.edge()), int(sent.at(i).edge()));
        QCOMPARE(got.SerializeAsString(), sent.at(i).SerializeAsString());
    }
    const protoTimingd::EventInput &withUnknown = sink.received.at(1);
    QCOMPARE(withUnknown.GetReflection()->GetUnknownFields(withUnknown).field_count(), 1);

    worker.quit();
    QVERIFY(worker.wait(5000));
}

template struct DravoTest::Registration<TestProtoMetaType>;

#include "tst_protometatype.moc"
