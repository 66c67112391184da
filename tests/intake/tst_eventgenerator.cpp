// The event generator as the QML timing keys use it: reached as the context
// property "eventGenerator", its channels named by the QML type
// "EventGenerator", a press and a release giving two inputs of the timing
// unit's form at the tick time now.

#include "testmain.h"

#include "appfixture.h"

#include "app/application.h"
#include "intake/eventgenerator.h"
#include "race/steppedtickclock.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// The function's parameter is untyped, so one function serves named channels and bare numbers
// alike. The two properties bring the enumeration's values out to where C++ can compare them.
const QByteArray KEYS_QML = R"(
import QtQml 2.15
import tessaro.Vek3 1.0

QtObject {
    function pressAndRelease(type) {
        eventGenerator.generateEvent(type, true)
        eventGenerator.generateEvent(type, false)
    }
    property int stopLine: EventGenerator.EVT_GEN_TYPE_STOP_LINE
    property int radioStop: EventGenerator.EVT_GEN_TYPE_RADIO_STOP
}
)";

// The LL suffix keeps the whole product in 64 bits: 86400 x 50000 is 4,320,000,000, already past a
// 32-bit int, and the result is 86,400,000,000,000.
constexpr qint64 NOW = 86400LL * 50000 * 20000;

} // namespace

class TestEventGenerator : public QObject
{
    Q_OBJECT

private slots:
    void keysGiveAPressAndAReleaseAtTheTickTimeNow_data();
    void keysGiveAPressAndAReleaseAtTheTickTimeNow();
};

void TestEventGenerator::keysGiveAPressAndAReleaseAtTheTickTimeNow_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("type");

    QTest::newRow("stop line") << "stopLine" << 3;
    QTest::newRow("radio stop") << "radioStop" << 191;
    // Any other channel passes through (the input boxes' emulator).
    QTest::newRow("a remote input box") << "" << 300;
}

void TestEventGenerator::keysGiveAPressAndAReleaseAtTheTickTimeNow()
{
    QFETCH(QString, channel);
    QFETCH(int, type);

    // The clock is set before the application exists and is not advanced, so press and release
    // must carry the same tick time.
    SteppedTickClock clock(NOW);
    AppTest::AppFixture fixture;
    fixture.init();
    QCOMPARE(fixture.contextObject("eventGenerator"), fixture.app().eventGenerator());
    QQmlComponent component(&fixture.engine());
    component.setData(KEYS_QML, QUrl(QStringLiteral("qrc:/tests/TimingKeys.qml")));
    std::unique_ptr<QObject> keys(component.create());
    QVERIFY2(keys, qPrintable(component.errorString()));
    // The remote input box has no name in the QML enumeration; its empty channel skips this check.
    if (!channel.isEmpty())
        QCOMPARE(keys->property(channel.toLatin1().constData()).toInt(), type);

    QSignalSpy inputs(fixture.app().eventGenerator(), &EventGenerator::signalEvent);
    // An untyped QML parameter is matched only by a QVariant argument. No wait follows, so both
    // signals must have come by the time the call returns.
    QVERIFY(QMetaObject::invokeMethod(keys.get(), "pressAndRelease", Q_ARG(QVariant, type)));

    QCOMPARE(inputs.count(), 2);
    const auto press = inputs.at(0).at(0).value<protoTimingd::EventInput>();
    const auto release = inputs.at(1).at(0).value<protoTimingd::EventInput>();
    // Both inputs share the id, the ticks and the type; the edge alone tells the press from the
    // release.
    QCOMPARE(press.eventid(), 0x7FFFFFFFu);
    QCOMPARE(press.ticks(), NOW);
    QCOMPARE(int(press.type()), type);
    QCOMPARE(press.edge(), protoTimingd::EDGE_FALLING);
    QCOMPARE(release.eventid(), 0x7FFFFFFFu);
    QCOMPARE(release.ticks(), NOW);
    QCOMPARE(int(release.type()), type);
    QCOMPARE(release.edge(), protoTimingd::EDGE_RISING);
}

template struct DravoTest::Registration<TestEventGenerator>;

#include "tst_eventgenerator.moc"
