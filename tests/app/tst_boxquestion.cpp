/*
 * Puts each kind of box question through the ways it can end without an answer and checks what its
 * caller gets back. The ask functions each wrap one call to a box and return everything the caller
 * sees as a QVariantList, so the data rows can pair any question with one expected list. An Asker
 * runs the question while the test drives the open form through driver(), and waitDone() must
 * succeed before its result is read. Two outcomes are kept apart throughout: a form that was shown
 * and then ended, and a question that never showed a form. Further tests check how the forms load,
 * what QML is given and how the boxes look.
 */
#include "testmain.h"
#include "trywait.h"

#include "boxtestcase.h"

#include "app/application.h"
#include "app/boxquestion.h"
#include "app/utils.h"
#include "app/inputbox.h"
#include "app/inputcombobox.h"
#include "app/msgbox.h"
#include "intake/raweventsbox.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using AppTest::Asker;

namespace {

// A question of one kind, with what its caller sees afterwards.
using Question = std::function<QVariantList(Application &)>;

// The ways an open question is cut short. They share one test because the caller must not be able
// to tell them apart by the result.
enum class Ending { ApplicationCloses, FormCloses, ThreadQuits };

QVariantList askMessage(Application &app)
{
    // F3 is the escape key of this question. It comes back when no form can be shown, while a form
    // that was open and then ended gives 0, so the two cases stay distinguishable.
    return {int(app.messageBox().show(QStringLiteral("Save?"), QString(), QStringLiteral("Yes"),
                                      QStringLiteral("No"), QString(), QString(), Qt::Key_F3))};
}

QVariantList askSure(Application &app)
{
    return {app.messageBox().sure(QStringLiteral("Delete?"))};
}

QVariantList askTimedNotice(Application &app)
{
    // This overload gives nothing to compare, so the fixed word below stands for the call having
    // come back. The long time keeps the notice from ending by itself while a test is still
    // working on it.
    app.messageBox().show(QStringLiteral("Saved"), 60000);
    return {QStringLiteral("returned")};
}

QVariantList askEntry(Application &app)
{
    InputBox &inputBox = app.inputBox();
    // Key and string are seeded with values that no ending produces. F9 and "before" in the
    // outcome mean that show() left them alone; 0 and "17" mean that a form was open and wrote
    // them.
    inputBox.setResultKey(Qt::Key_F9);
    inputBox.setResultString(QStringLiteral("before"));
    QString text = QStringLiteral("17");
    const int key = inputBox.show(QStringLiteral("Bib"), text, QString(), QStringLiteral("Ok"),
                                  QStringLiteral("Cancel"), QString(), QString(), Qt::ImhDigitsOnly, 5);
    return {key, text, inputBox.resultString(), int(inputBox.resultKey())};
}

QVariantList askChoice(Application &app)
{
    // The list has three entries and 2 is the index handed in, so the seeded 7 can only survive if
    // show() never touched the result.
    InputComboBox &comboBox = app.inputComboBox();
    comboBox.setResultKey(Qt::Key_F9);
    comboBox.setResultIndex(7);
    const int key = comboBox.show(2, QStringLiteral("Report"),
                                  QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    return {key, comboBox.resultIndex(), int(comboBox.resultKey())};
}

QVariantList askRawEvents(Application &)
{
    // The box belongs to this call and not to the Application, so it is built and destroyed on
    // whichever thread asks.
    RawEventsBox box;
    const int key = box.show(QStringLiteral("ALL LINES"), QString(), QStringLiteral("Handle Selected"),
                             QStringLiteral("Handle All"), QStringLiteral("Delete All"), QString(),
                             QStringLiteral("Quit"), Qt::Key_F5);
    return {key, box.result().index(), box.result().aux()};
}

} // namespace

// QTest::addColumn and QFETCH carry values in a QVariant, which needs both types declared as
// metatypes.
Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(Ending)

class TestBoxQuestion : public AppTest::BoxTestCase
{
    Q_OBJECT

private slots:
    void endsWithoutAnAnswer_data();
    void endsWithoutAnAnswer();
    void showsNothingWithoutMainItem_data();
    void showsNothingWithoutMainItem();
    void startsNoQuestionOnceTheApplicationCloses();
    void endsWhenTheFormClosedBeforeTheWait();
    void showsNothingWithoutAnApplication();
    void formsLoadWithoutQmlWarnings_data();
    void formsLoadWithoutQmlWarnings();
    void publishesTheApplicationsBoxes();
    void grabsEachOpenBoxForALook_data();
    void grabsEachOpenBoxForALook();

};

void TestBoxQuestion::endsWithoutAnAnswer_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QVariantList>("outcome");

    // The entry keeps the caller's text and hands it back as resultString.
    const QVariantList entry{0, QStringLiteral("17"), QStringLiteral("17"), 0};
    // The choice hands back the index it was given.
    const QVariantList choice{0, 2, 0};
    // Key 0, index 0 and an invalid QVariant: the state of a result that nobody filled.
    const QVariantList rawEvents{0, 0, QVariant()};
    const QPair<Ending, const char *> endings[] = {{Ending::ApplicationCloses, "application closes"},
                                                    {Ending::FormCloses, "form closes"},
                                                    {Ending::ThreadQuits, "asking thread quits"}};
    // Three endings times six questions give 18 rows. The expected list depends on the question
    // alone, never on the ending.
    for (const auto &ending : endings) {
        const char *end = ending.second;
        QTest::addRow("message, %s", end) << Question(askMessage) << ending.first << QVariantList{0};
        QTest::addRow("sure, %s", end) << Question(askSure) << ending.first << QVariantList{false};
        QTest::addRow("timed notice, %s", end) << Question(askTimedNotice) << ending.first
                                               << QVariantList{QStringLiteral("returned")};
        QTest::addRow("entry, %s", end) << Question(askEntry) << ending.first << entry;
        QTest::addRow("choice, %s", end) << Question(askChoice) << ending.first << choice;
        QTest::addRow("raw events, %s", end) << Question(askRawEvents) << ending.first << rawEvents;
    }
}

void TestBoxQuestion::endsWithoutAnAnswer()
{
    QFETCH(Question, question);
    QFETCH(Ending, ending);
    QFETCH(QVariantList, outcome);

    Application &application = app();
    Asker<QVariantList> asker([&] { return question(application); });
    // The ending must not come before the form is open, or the question would take the path that
    // shows nothing and answer F3 instead of 0. The QPointer turns null when the form is deleted,
    // which the last check relies on.
    QPointer<QQuickItem> box = driver().waitForOpenBox();
    QVERIFY(box);
    switch (ending) {
    case Ending::ApplicationCloses:
        application.setIsClosing(true);
        break;
    case Ending::FormCloses:
        QMetaObject::invokeMethod(box, "setClose");
        break;
    case Ending::ThreadQuits:
        // Here nobody touches the form or the Application: the wait has to end because its own
        // thread is told to quit, and the form still has to go.
        asker.quitThread();
        break;
    }

    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), outcome);
    // An unanswered form goes as well.
    DRAVO_TRY_VERIFY(box.isNull());
}

void TestBoxQuestion::showsNothingWithoutMainItem_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<QVariantList>("outcome");

    // Without a form the message gives its escape key F3, where the same question ended while open
    // gives 0. The entry and choice rows expect the seeded values back untouched.
    QTest::newRow("message answers its escape key") << Question(askMessage) << QVariantList{int(Qt::Key_F3)};
    QTest::newRow("sure is false") << Question(askSure) << QVariantList{false};
    QTest::newRow("timed notice returns") << Question(askTimedNotice) << QVariantList{QStringLiteral("returned")};
    QTest::newRow("entry: 0, nothing changed")
        << Question(askEntry) << QVariantList{0, QStringLiteral("17"), QStringLiteral("before"), int(Qt::Key_F9)};
    QTest::newRow("choice: 0, nothing changed") << Question(askChoice) << QVariantList{0, 7, int(Qt::Key_F9)};
    QTest::newRow("raw events answers its escape key")
        << Question(askRawEvents) << QVariantList{int(Qt::Key_F5), 0, QVariant()};
}

void TestBoxQuestion::showsNothingWithoutMainItem()
{
    QFETCH(Question, question);
    QFETCH(QVariantList, outcome);

    // The item stays in the window and only loses the name it is looked up by, so the boxes find
    // no place for a form.
    driver().mainItem()->setObjectName(QStringLiteral("notTheMainItem"));
    Application &application = app();

    // Asking directly on the test's own thread works because nothing is shown and the call returns
    // at once. The Asker then repeats it from its thread, which must give the same list.
    QCOMPARE(question(application), outcome);
    Asker<QVariantList> asker([&] { return question(application); });
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), outcome);
    QVERIFY(!driver().openBox());
}

void TestBoxQuestion::startsNoQuestionOnceTheApplicationCloses()
{
    Application &application = app();
    application.setIsClosing(true);

    Asker<QVariantList> asker([&] { return askMessage(application) + askEntry(application); });
    QVERIFY(asker.waitDone());
    // The two lists are joined: F3 from the message, then 0, "17", "before" and F9 from the entry,
    // the same values as without a main item. The closing flag was set before asking, so no form
    // may appear.
    QCOMPARE(asker.result(), (QVariantList{int(Qt::Key_F3), 0, QStringLiteral("17"), QStringLiteral("before"),
                                           int(Qt::Key_F9)}));
    QVERIFY(!driver().openBox());
}

// Showing may let events run (the wait overlay's paint does): a form closed
// meanwhile ends the question before its wait starts, not never.
void TestBoxQuestion::endsWhenTheFormClosedBeforeTheWait()
{
    // Uses BoxQuestion without a box around it, because only ask() lets the test run code between
    // the showing of the form and the start of the wait.
    Application &application = app();
    QPointer<QQuickItem> mainItem;
    BoxQuestion question(mainItem, "addMessageBox");
    // Only the hang this test is about needs it: it ends the wait as a
    // closing application does, and says so.
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, this, [&] {
        rescued = true;
        application.setIsClosing(true);
    });
    rescue.start(5000);
    // The callback stands in for a box's own show step. It closes the form and pumps events, so
    // the closing is fully handled before ask() goes on to wait; returning true reports the form
    // as shown.
    const bool shown = question.ask([](QObject *form) {
        QMetaObject::invokeMethod(form, "setClose");
        QCoreApplication::processEvents();
        return true;
    });
    rescue.stop();
    // Takes back the flag that the rescue may have set, before the checks below can leave the
    // function.
    application.setIsClosing(false);
    QVERIFY(shown);
    QVERIFY(!rescued);
}

void TestBoxQuestion::showsNothingWithoutAnApplication()
{
    // The boxes below are built on their own after the Application has ended, so each show() has
    // to manage with a null applicationPointer.
    endApplication();
    QVERIFY(!applicationPointer);
    MsgBox messageBox;
    QCOMPARE(messageBox.show(QStringLiteral("Save?"), QStringLiteral("Yes"), QString(), QString(), QString(),
                             QString(), Qt::Key_F5),
             Qt::Key_F5);
    QVERIFY(!messageBox.sure());
    InputBox inputBox;
    QString text = QStringLiteral("17");
    // No escape key is passed here, so the answer is key 0, and the caller's text must stay "17".
    QCOMPARE(inputBox.show(QStringLiteral("Bib"), text), Qt::Key(0));
    QCOMPARE(text, QStringLiteral("17"));
    RawEventsBox rawEventsBox;
    QCOMPARE(rawEventsBox.show(QStringLiteral("ALL LINES"), QString(), QString(), QString(), QString(), QString(),
                               QString(), Qt::Key_F5),
             Qt::Key_F5);
    QVERIFY(!rawEventsBox.result().isAnswered());
}

void TestBoxQuestion::formsLoadWithoutQmlWarnings_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QString>("name");

    QTest::newRow("message box") << QByteArray("addMessageBox") << QStringLiteral("messageBox");
    QTest::newRow("input box") << QByteArray("addInputBox") << QStringLiteral("inputBox");
    QTest::newRow("choice box") << QByteArray("addInputComboBox") << QStringLiteral("inputComboBox");
    QTest::newRow("raw-events box") << QByteArray("addRawEventsBox") << QStringLiteral("rawEventsBox");
}

void TestBoxQuestion::formsLoadWithoutQmlWarnings()
{
    QFETCH(QByteArray, function);
    QFETCH(QString, name);

    // The first form is destroyed at the end of its pass, yet the second must be numbered 1, as in
    // messageBox0 and messageBox1. The number therefore counts the forms made, not the forms
    // alive.
    for (int number = 0; number < 2; ++number) {
        std::unique_ptr<QObject> form(driver().makeForm(function.constData()));
        QVERIFY(form);
        QCOMPARE(form->objectName(), name + QString::number(number));
        // A new form stays hidden until a question shows it.
        QVERIFY(!form->property("visible").toBool());
    }
    QVERIFY2(driver().qmlWarnings().isEmpty(), qPrintable(driver().qmlWarningText()));
}

void TestBoxQuestion::publishesTheApplicationsBoxes()
{
    Application &application = app();
    // Compares addresses: QML has to reach the very objects that C++ asks through, since they hold
    // the result key and string.
    QCOMPARE(fixture().contextObject("messageBox"), &application.messageBox());
    QCOMPARE(fixture().contextObject("inputBox"), &application.inputBox());
    QCOMPARE(fixture().contextObject("inputComboBox"), &application.inputComboBox());
}

void TestBoxQuestion::grabsEachOpenBoxForALook_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<QString>("name");

    QTest::newRow("message") << Question(askMessage) << QStringLiteral("MessageBox");
    QTest::newRow("entry") << Question(askEntry) << QStringLiteral("InputBox");
    QTest::newRow("choice") << Question(askChoice) << QStringLiteral("InputComboBox");
}

void TestBoxQuestion::grabsEachOpenBoxForALook()
{
    QFETCH(Question, question);
    QFETCH(QString, name);

    // The info bar is put up first so that each picture shows it together with the open box.
    Utils::showInfoMessage(QStringLiteral("Number 12 not assigned  !"), 60000, QStringLiteral("#d29730"));
    Application &application = app();
    Asker<QVariantList> asker([&] { return question(application); });
    QQuickItem *box = driver().waitForOpenBox();
    QVERIFY(box);
    // The bar has arrived once its y is 0. A picture taken earlier could catch it on its way.
    DRAVO_TRY_COMPARE(driver().window()->findChild<QQuickItem *>(QStringLiteral("infoBar"))->y(), 0.0);
    driver().grab(name);
    // Closing the form releases the asking thread, which still uses the locals of this function.
    QMetaObject::invokeMethod(box, "setClose");
    QVERIFY(asker.waitDone());
}

namespace {
// Initialising this constant performs the registration, before any test is run.
const bool registered = DravoTest::registerTest<TestBoxQuestion>("TestBoxQuestion");
}

#include "tst_boxquestion.moc"
