// The correction dialog of a timing program's edit field, driven by keys
// through the real QML field and boxes of the main window: the worker blocks
// in correctEvent while the GUI thread plays the operator.

#include "testmain.h"

#include "boxdriver.h"
#include "appfixture.h"
#include "openrace.h"
#include "testpage.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using AppTest::Asker;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
constexpr qint64 SECOND = 50000;

const QByteArray EDIT_PAGE = R"(
import QtQuick 2.15
import "qrc:/customcontrols"

Item {
    objectName: "editPage"
    width: 400
    height: 200
    property bool isShowFastBarCommand: false

    LineInput {
        objectName: "field"
        focus: true
        width: 240
    }
}
)";

// What the operator does once the time field is active.
using Operator = std::function<void(AppTest::BoxDriver &)>;

} // namespace

Q_DECLARE_METATYPE(Operator)

class TestEventCorrection : public QObject
{
    Q_OBJECT

private slots:
    void dialog_data();
    void dialog();
};

void TestEventCorrection::dialog_data()
{
    QTest::addColumn<Operator>("act");
    QTest::addColumn<bool>("result");
    // Bib and ticks of the event afterwards, and the bibs of the race's
    // valid events.
    QTest::addColumn<QList<qint64>>("after");
    QTest::addColumn<QList<qint64>>("validBibs");

    QTest::newRow("Escape") << Operator([](AppTest::BoxDriver &d) { d.press(Qt::Key_Escape); }) << false
                            << QList<qint64>{5, 40 * SECOND} << QList<qint64>{5};
    QTest::newRow("the same time") << Operator([](AppTest::BoxDriver &d) { d.press(Qt::Key_Return); }) << false
                                   << QList<qint64>{5, 40 * SECOND} << QList<qint64>{5};
}

void TestEventCorrection::dialog()
{
    QFETCH(Operator, act);
    QFETCH(bool, result);
    QFETCH(QList<qint64>, after);
    QFETCH(QList<qint64>, validBibs);

    RaceTest::RaceSpec spec;
    spec.idConfiguration = QStringLiteral("SI_AS");
    RaceTest::OpenRace open(spec);
    AppTest::BoxDriver driver(open.appFixture());
    EventsListModelEx &events = *open.race()->eventsModel;
    auto made = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    made->setidRace(open.race()->race());
    made->setBibNumber(5);
    made->setRun(1);
    made->setLogicalChannel(Vek3Enum::QSTOP);
    made->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
    made->setTicks(boost::optional<qint64>(40 * SECOND));
    made->setFlag(STOP_BIT_FLAG);
    const EventPtr event = events.add(made);
    QVERIFY(event);

    AppTest::TestPage page(open.appFixture().engine(), driver.mainItem(), EDIT_PAGE);
    QQuickItem *field = page.item("field");
    QVERIFY(field);
    field->forceActiveFocus();
    KeyControl control;
    Asker<bool> asker([&] {
        return events.correctEvent(&control, field, event, 0, 0, 0, 0, 0, true, false, false);
    });
    QVERIFY(QTest::qWaitFor([&] { return field->property("isEditActive").toBool(); }, 5000));
    act(driver);
    if (!asker.waitDone())
        control.setQuit(boost::none, true, false);
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), result);

    const EventPtr stored = Biz::EventsBiz().getSingle(event->getidEvent(), false);
    QCOMPARE((QList<qint64>{stored->getBibNumber(), stored->getTicks().value_or(0)}), after);
    QList<qint64> bibs;
    for (int row = 0; row < events.rowCount(); ++row)
        if (!(events.get(row)->getFlag() & ANN_FLAG))
            bibs << events.get(row)->getBibNumber();
    QCOMPARE(bibs, validBibs);
}

template struct DravoTest::Registration<TestEventCorrection>;
#include "tst_eventcorrection.moc"
