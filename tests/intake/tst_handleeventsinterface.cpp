// The intake worker's signals and slots in the order the other parts and the
// meta-object readers rely on.

#include "testmain.h"

#include "intake/handleevents.h"

#include <QMetaMethod>
#include <QtTest>

using Wenlo::Vek3::UI::HandleEvents;

class TestHandleEventsInterface : public QObject
{
    Q_OBJECT

private slots:
    void signalsAndSlotsInOrder();
};

void TestHandleEventsInterface::signalsAndSlotsInOrder()
{
    const QMetaObject &meta = HandleEvents::staticMetaObject;
    QStringList signalNames;
    QStringList slotNames;
    // methodOffset is the index of the first method the class declares itself, so inherited ones
    // such as deleteLater() stay out. Indexes follow the order of declaration, signals ahead of
    // slots.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Slots that are not public and invokable methods match neither branch, so adding one does
        // not fail the test.
        if (method.methodType() == QMetaMethod::Signal)
            signalNames << QString::fromLatin1(method.methodSignature());
        else if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public)
            slotNames << QString::fromLatin1(method.methodSignature());
    }
    // Lists compare by position: moving or renaming a declaration, or changing a parameter's type,
    // fails here. Signatures are normalized, so a const reference parameter reads as its plain
    // type.
    QCOMPARE(signalNames, (QStringList{"quit()", "clearEvents()", "finished()"}));
    QCOMPARE(slotNames, (QStringList{"eventInputReceived(protoTimingd::EventInput)",
                                     "eventOstrelReceived(protoTimingd::EventOstrel)",
                                     "eventRadioSignalQualityReceived(protoTimingd::EventRadioSignalQuality)",
                                     "eventBTConnectReceived(protoTimingd::EventBTConnect)", "process()",
                                     "quitHandler()", "clearEventsHandler()", "onRaceIsClosed()", "onRaceIsOpen()",
                                     "confirmEventById(QVariant)"}));
}

template struct DravoTest::Registration<TestHandleEventsInterface>;

#include "tst_handleeventsinterface.moc"
