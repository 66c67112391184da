// The touch listener on a window: what it reports and what it lets through
// with touch on or off and in standby; and the hardware object passing its
// touches on.

#include "testmain.h"
#include "trywait.h"

#include "devices/systemhw.h"
#include "devices/touchlistener.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// The events that reach it, by type.
class RecordingWindow : public QWindow
{
public:
    QList<QEvent::Type> received;

protected:
    // Qt calls this only after the event filters on the window have let the event through, so an
    // entry in received means the event was passed on, and a missing one means it was swallowed.
    bool event(QEvent *event) override
    {
        // Only these input types are kept. Showing a window also brings events such as show,
        // resize and expose, which would upset the exact list comparison in the tests.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            received << event->type();
            break;
        default:
            break;
        }
        return QWindow::event(event);
    }
};

// The caller owns the event, since sendEvent() does not take it over. Any type other than key
// press and wheel becomes a mouse event, so pass only mouse types beyond those two.
std::unique_ptr<QEvent> makeEvent(QEvent::Type type)
{
    const QPointF at(10, 10);
    switch (type) {
    case QEvent::KeyPress:
        return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    case QEvent::Wheel:
        // The angle delta counts eighths of a degree: 120 is 15 degrees, one notch of a common
        // mouse wheel.
        return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                             Qt::NoScrollPhase, false);
    default:
        // The last button argument is the state after the event: a release leaves no button held,
        // while a press, move or double click has the left one down.
        return std::make_unique<QMouseEvent>(type, at, at, at, Qt::LeftButton,
                                             type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                             Qt::NoModifier);
    }
}

} // namespace

// Lets the list travel in a QVariant, as addColumn() and QFETCH need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(QList<QEvent::Type>)

class TestTouchListener : public QObject
{
    Q_OBJECT

private slots:
    void reportsAndFiltersEvents_data();
    void reportsAndFiltersEvents();
    void listensToNothingForANullObject();
    void hardwarePassesTouchesOnQueued();
};

// Each row gives the two switches, the events to send, the expected count of each signal and the
// events that must still reach the window. Reporting and delivery are separate columns because
// they differ: in standby a tap is reported but not delivered.
void TestTouchListener::reportsAndFiltersEvents_data()
{
    QTest::addColumn<bool>("touchEnabled");
    QTest::addColumn<bool>("standby");
    QTest::addColumn<QList<QEvent::Type>>("events");
    QTest::addColumn<int>("begins");
    QTest::addColumn<int>("ends");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QList<QEvent::Type>>("delivered");
    const QList<QEvent::Type> tap{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    const QList<QEvent::Type> key{QEvent::KeyPress};
    const QList<QEvent::Type> wheel{QEvent::Wheel};
    const QList<QEvent::Type> none;
    QTest::newRow("tap, touch on") << true << false << tap << 1 << 1 << 0 << tap;
    QTest::newRow("tap in standby: reported, swallowed") << true << true << tap << 1 << 1 << 0 << none;
    QTest::newRow("tap, touch off: silent, swallowed") << false << false << tap << 0 << 0 << 0 << none;
    QTest::newRow("move, touch off") << false << false << QList<QEvent::Type>{QEvent::MouseMove} << 0 << 0 << 0
                                     << none;
    QTest::newRow("key, touch on") << true << false << key << 0 << 0 << 1 << key;
    QTest::newRow("key in standby") << true << true << key << 0 << 0 << 1 << key;
    // Touch off and standby together: neither switch holds back a key.
    QTest::newRow("key, touch off") << false << true << key << 0 << 0 << 1 << key;
    QTest::newRow("wheel, touch off, passes") << false << false << wheel << 0 << 0 << 0 << wheel;
    // Sent alone, with no release behind it, so one begin and no end are expected, and the window
    // still gets the event.
    QTest::newRow("double click: a begin, no end")
        << true << false << QList<QEvent::Type>{QEvent::MouseButtonDblClick} << 1 << 0 << 0
        << QList<QEvent::Type>{QEvent::MouseButtonDblClick};
}

// The spies are connected before the first event is sent, or early signals would go uncounted. The
// window is declared before the listener and so outlives it.
void TestTouchListener::reportsAndFiltersEvents()
{
    QFETCH(bool, touchEnabled);
    QFETCH(bool, standby);
    QFETCH(QList<QEvent::Type>, events);
    QFETCH(int, begins);
    QFETCH(int, ends);
    QFETCH(int, keys);
    QFETCH(QList<QEvent::Type>, delivered);

    RecordingWindow window;
    window.resize(200, 100);
    window.show();
    TouchListener listener;
    listener.setTouchEnabled(touchEnabled);
    listener.setStandby(standby);
    listener.listenTo(&window);
    QSignalSpy begin(&listener, &TouchListener::touchBegin);
    QSignalSpy end(&listener, &TouchListener::touchEnd);
    QSignalSpy keyPress(&listener, &TouchListener::keyPress);

    for (QEvent::Type type : events) {
        const std::unique_ptr<QEvent> event = makeEvent(type);
        // Delivery is synchronous: filters and window have run when this returns, so the counts
        // below are compared without waiting for an event loop.
        QCoreApplication::sendEvent(&window, event.get());
    }
    QCOMPARE(begin.count(), begins);
    QCOMPARE(end.count(), ends);
    QCOMPARE(keyPress.count(), keys);
    QCOMPARE(window.received, delivered);
}

// The window is never handed to the listener, so its press must arrive untouched and raise no
// begin.
void TestTouchListener::listensToNothingForANullObject()
{
    TouchListener listener;
    QSignalSpy begin(&listener, &TouchListener::touchBegin);
    listener.listenTo(nullptr);
    RecordingWindow window;
    const std::unique_ptr<QEvent> press = makeEvent(QEvent::MouseButtonPress);
    QCoreApplication::sendEvent(&window, press.get());
    QCOMPARE(begin.count(), 0);
    QCOMPARE(window.received, QList<QEvent::Type>{QEvent::MouseButtonPress});
}

void TestTouchListener::hardwarePassesTouchesOnQueued()
{
    SystemHw hardware;
    hardware.start();
    RecordingWindow window;
    hardware.touchListenerListenTo(&window);
    QSignalSpy begin(&hardware, &SystemHw::touchBegin);
    QSignalSpy end(&hardware, &SystemHw::touchEnd);

    // Standby makes the touches reported but swallowed, which is why the window's list must stay
    // empty below.
    hardware.setIsInStandby(true);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const std::unique_ptr<QEvent> event = makeEvent(type);
        QCoreApplication::sendEvent(&window, event.get());
    }
    // Still zero straight after the sends: the hardware object's signals are queued and no event
    // loop has run yet.
    QCOMPARE(begin.count(), 0);
    // Waits for the end because it comes after the begin; once it has arrived, the begin can be
    // compared without a wait of its own.
    DRAVO_TRY_COMPARE(end.count(), 1);
    QCOMPARE(begin.count(), 1);
    QVERIFY(window.received.isEmpty());

    hardware.setIsInStandby(false);
    hardware.setTouchEnabled(false);
    QVERIFY(!hardware.touchEnabled());
    const std::unique_ptr<QEvent> press = makeEvent(QEvent::MouseButtonPress);
    QCoreApplication::sendEvent(&window, press.get());
    // Gives a queued begin the chance to arrive; without this the unchanged count would prove
    // nothing. The 1 below is left over from the first tap.
    QCoreApplication::processEvents();
    QCOMPARE(begin.count(), 1);
    QVERIFY(window.received.isEmpty());
}

template struct DravoTest::Registration<TestTouchListener>;

#include "tst_touchlistener.moc"
