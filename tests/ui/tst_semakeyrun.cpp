// The start light's pages reached by keys in the real window, one after the
// other, without a QML warning: from the race parameters the "Signal Lights"
// settings and their step editor, the false-start limits, and the menu box
// an automatic sequence opens while its activation waits.

#include "openrace.h"
#include "testmain.h"
#include "trywait.h"
#include "windowdriver.h"

#include "devices/sema.h"
#include "entities/semaenum.h"
#include "race/runningrace.h"

#include <QPointer>
#include <QQuickItem>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

class TestSemaKeyRun : public QObject
{
    Q_OBJECT

private slots:
    void everyStartLightPageIsReachedByKeys()
    {
        RaceTest::OpenRace open(QStringLiteral("SI_AS"));
        Sema &light = *open.race()->sema.load();
        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));

        window.press(Qt::Key_F6);
        QVERIFY(window.waitForPageFocus("raceParametersForm"));
        window.press(Qt::Key_F1);
        QVERIFY(window.waitForPageFocus("formSemaSettings"));
        window.grab(QStringLiteral("sema_settings"));
        // The automatic mode's rows come with it.
        QVERIFY(!window.item("semaRow_startTime")->isVisible());
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("semaRow_sequenceMode"));
        window.press(Qt::Key_Right);
        DRAVO_TRY_COMPARE(light.getSequenceMode(), SemaEnum::SEQUENCE_MODE_AUTO);
        DRAVO_TRY_VERIFY(window.item("semaRow_startTime")->isVisible());

        window.press(Qt::Key_F1);
        QVERIFY(window.waitForPageFocus("formSemaSequence"));
        DRAVO_TRY_COMPARE(window.item("stepTable")->property("count").toInt(), 9);
        window.grab(QStringLiteral("sema_sequence"));
        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPageFocus("formSemaSettings"));
        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPageFocus("raceParametersForm"));

        window.press(Qt::Key_F3);
        QVERIFY(window.waitForPageFocus("formFalseStartSettings"));
        window.grab(QStringLiteral("sema_false_start"));
        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPageFocus("raceParametersForm"));

        // The menu box, over the page, answers the keys until F5.
        light.setActivationTime();
        AppTest::Asker<bool> menu([&] {
            light.modifyAutoSequence();
            return true;
        });
        QPointer<QQuickItem> box = window.boxes().waitForOpenBox();
        QVERIFY(box);
        DRAVO_TRY_COMPARE(box->property("textF5").toString(), QStringLiteral("Quit"));
        window.grab(QStringLiteral("sema_box"));
        window.press(Qt::Key_F3);
        DRAVO_TRY_COMPARE(box->property("textF3").toString(), QStringLiteral("Seq:Nordic ski"));
        window.press(Qt::Key_F5);
        QVERIFY(menu.waitDone());
        QVERIFY(window.waitForPageFocus("raceParametersForm"));

        QVERIFY2(window.boxes().qmlWarnings().isEmpty(), qPrintable(window.boxes().qmlWarningText()));
    }
};

template struct DravoTest::Registration<TestSemaKeyRun>;

#include "tst_semakeyrun.moc"
