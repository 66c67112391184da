/*
 * Exercises the input box from the caller's side and the operator's side at once. show() holds its
 * caller until the box is answered, so questions are asked on worker threads through Asker while
 * the GUI thread waits for the box, inspects its parts and sends keys. The QML case instead lines
 * up its answer before asking on the GUI thread itself. Most cases go through ask(), which returns
 * the key, the caller's text as show() left it, and the result the InputBox object keeps.
 */
#include "testmain.h"
#include "trywait.h"

#include "boxtestcase.h"

#include "app/application.h"
#include "app/inputbox.h"

#include <QIntValidator>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using AppTest::Asker;
using AppTest::BoxDriver;

namespace {

// text goes in as the old entry and show() rewrites it through the reference. resultString and
// resultKey are read back from the InputBox afterwards, so both ways of getting the answer can be
// compared.
struct Entry {
    int key = 0;
    QString text;
    QString resultString;
    int resultKey = 0;
};

} // namespace

class TestInputBox : public AppTest::BoxTestCase
{
    Q_OBJECT

private slots:
    void digitsOnlyFieldStartsFromTheOldText_data();
    void digitsOnlyFieldStartsFromTheOldText();
    void anyOtherInputMethodIsAWideTextField();
    void answersWithKeyAndEntry_data();
    void answersWithKeyAndEntry();
    void handsTheMapToTheForm();
    void qmlShowAnswersQmlWithTheKey();
    void twoThreadsAskingAtOnceKeepTheirOwnBoxes();
    void maskedTimeKeepsItsZeros_data();
    void maskedTimeKeepsItsZeros();

private:
    // Asks on a worker thread with the given old text, lets act work on the
    // open box, and returns what the caller saw.
    Entry ask(const QString &oldText, int inputMethod, const std::function<void(QQuickItem *)> &act,
              const QVariantMap *map = nullptr, const QString &mask = QString(),
              const QStringList &captions = {QString(), QStringLiteral("Ok"), QStringLiteral("Cancel")});

};

// Two threads meet here: the worker sits in show() while this one works on the box. act has to end
// with a key that closes the box, or waitDone() fails and the warning is logged.
Entry TestInputBox::ask(const QString &oldText, int inputMethod, const std::function<void(QQuickItem *)> &act,
                        const QVariantMap *map, const QString &mask, const QStringList &captions)
{
    InputBox &inputBox = app().inputBox();
    Asker<Entry> asker([&] {
        Entry entry;
        entry.text = oldText;
        // The captions belong to F1 to F5 in order. value() gives an empty string past the end, so
        // a list of three leaves F4 and F5 without a caption.
        entry.key = inputBox.show(QStringLiteral("Bib number"), entry.text, captions.value(0), captions.value(1),
                                  captions.value(2), captions.value(3), captions.value(4), inputMethod, 8, map, mask);
        entry.resultString = inputBox.resultString();
        entry.resultKey = inputBox.resultKey();
        return entry;
    });
    QQuickItem *box = driver().waitForOpenBox();
    // Key 0 in the empty Entry matches none of the expected keys, so a box that did not open shows
    // up wherever a test compares the key.
    if (!box)
        return Entry{};
    act(box);
    if (!asker.waitDone())
        qWarning("the input box did not close");
    return asker.result();
}

void TestInputBox::digitsOnlyFieldStartsFromTheOldText_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("integerValidator");

    // Leading digits are kept and the rest is cut: 12a becomes 12, a12 has none and becomes 0,
    // while an empty text stays empty. Text with a colon, slash or point must stay whole, so its
    // field goes without the integer validator, which would refuse those characters.
    QTest::newRow("digits then a letter") << QStringLiteral("12a") << QStringLiteral("12") << true;
    QTest::newRow("a time with a colon") << QStringLiteral("1:02.5") << QStringLiteral("1:02.5") << false;
    QTest::newRow("a date with slashes") << QStringLiteral("01/02") << QStringLiteral("01/02") << false;
    QTest::newRow("a point") << QStringLiteral("3.5") << QStringLiteral("3.5") << false;
    QTest::newRow("starts with a letter") << QStringLiteral("a12") << QStringLiteral("0") << true;
    QTest::newRow("empty") << QString() << QString() << true;
}

void TestInputBox::digitsOnlyFieldStartsFromTheOldText()
{
    QFETCH(QString, oldText);
    QFETCH(QString, shown);
    QFETCH(bool, integerValidator);

    QString fieldText;
    bool hasIntegerValidator = false;
    QString family;
    const Entry entry = ask(oldText, Qt::ImhDigitsOnly, [&](QQuickItem *box) {
        QQuickItem *field = BoxDriver::part(box, "textField");
        fieldText = field->property("text").toString();
        // The cast gives null for a missing validator and for one of another kind; both count as
        // false.
        hasIntegerValidator = qobject_cast<QIntValidator *>(field->property("validator").value<QObject *>());
        family = field->property("font").value<QFont>().family();
        driver().press(Qt::Key_Escape);
    });

    QCOMPARE(fieldText, shown);
    QCOMPARE(hasIntegerValidator, integerValidator);
    // The style's numbers face: DejaVu Sans, whose digits are of one width.
    QCOMPARE(family, QStringLiteral("DejaVu Sans"));
    QCOMPARE(entry.key, int(Qt::Key_Escape));
}

void TestInputBox::anyOtherInputMethodIsAWideTextField()
{
    qreal width = 0;
    QString family;
    // Starts at the value that fails, as the width of 0 does, so the test cannot pass if the
    // lambda did not run.
    bool hasValidator = true;
    ask(QStringLiteral("12a"), Qt::ImhNone, [&](QQuickItem *box) {
        QQuickItem *field = BoxDriver::part(box, "textField");
        width = field->width();
        family = field->property("font").value<QFont>().family();
        hasValidator = field->property("validator").value<QObject *>() != nullptr;
        driver().press(Qt::Key_Escape);
    });

    QCOMPARE(width, 500.0);
    QCOMPARE(family, QStringLiteral("DejaVu Sans"));
    QVERIFY(!hasValidator);
}

void TestInputBox::answersWithKeyAndEntry_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("resultString");
    QTest::addColumn<QStringList>("captions");

    const QStringList usual{QString(), QStringLiteral("Ok"), QStringLiteral("Cancel")};
    // Some askers put their keys on F4 and F5: those keys answer, F1 to F3
    // without a caption do nothing.
    const QStringList onF4AndF5{QString(), QString(), QString(), QStringLiteral("Ok"), QStringLiteral("Cancel")};
    // F2 has no caption in this row and must be ignored before F4 answers. In each row the last
    // key is the one that closes the box.
    QTest::newRow("F4 captioned takes the entry")
        << QList<int>{Qt::Key_F2, Qt::Key_F4} << int(Qt::Key_F4) << QStringLiteral("42") << QStringLiteral("42")
        << onF4AndF5;
    QTest::newRow("F5 captioned answers") << QList<int>{Qt::Key_F5} << int(Qt::Key_F5) << QStringLiteral("42")
                                          << QStringLiteral("42") << onF4AndF5;
    QTest::newRow("F2 takes the entry") << QList<int>{Qt::Key_F2} << int(Qt::Key_F2) << QStringLiteral("42")
                                        << QStringLiteral("42") << usual;
    QTest::newRow("Return takes the entry") << QList<int>{Qt::Key_Return} << int(Qt::Key_Return)
                                            << QStringLiteral("42") << QStringLiteral("42") << usual;
    // F1 and F4 both lack a caption here and must leave the box open. Enter then answers and is
    // reported as Key_Enter, distinct from the Key_Return of the row above.
    QTest::newRow("F1 without a caption does nothing")
        << QList<int>{Qt::Key_F1, Qt::Key_F4, Qt::Key_Enter} << int(Qt::Key_Enter) << QStringLiteral("42")
        << QStringLiteral("42") << usual;
    // Escape and Menu cancel: the form sends the typed text along, which must not reach the caller.
    QTest::newRow("Escape keeps the old text") << QList<int>{Qt::Key_Escape} << int(Qt::Key_Escape)
                                               << QStringLiteral("7") << QStringLiteral("7") << usual;
    QTest::newRow("Menu keeps the old text") << QList<int>{Qt::Key_Menu} << int(Qt::Key_Menu) << QStringLiteral("7")
                                             << QStringLiteral("7") << usual;
}

void TestInputBox::answersWithKeyAndEntry()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, resultString);
    QFETCH(QStringList, captions);

    bool stayedOpen = false;
    const Entry entry = ask(
        QStringLiteral("7"), Qt::ImhDigitsOnly,
        [&](QQuickItem *box) {
            // The field opens with 7 and the accepted entry is expected to be 42, not 742: typing
            // replaces the old text.
            driver().type(QStringLiteral("42"));
            stayedOpen = driver().pressKeepingOpen(box, keys);
        },
        nullptr, QString(), captions);

    QVERIFY(stayedOpen);
    // The returned key and the kept one must agree. After a cancel both texts are still the 7 that
    // was asked with, although 42 had been typed.
    QCOMPARE(entry.key, key);
    QCOMPARE(entry.resultKey, key);
    QCOMPARE(entry.text, text);
    QCOMPARE(entry.resultString, resultString);
}

void TestInputBox::handsTheMapToTheForm()
{
    const QVariantMap categories{{QStringLiteral("1"), QStringLiteral("Juniors")},
                                 {QStringLiteral("2"), QStringLiteral("Seniors")}};
    QVariantMap handed;
    ask(QString(), 0, [&](QQuickItem *box) {
        // The form holds the map as a JavaScript value, so it is turned back into a QVariantMap
        // before the comparison.
        handed = box->property("mapGroup").value<QJSValue>().toVariant().toMap();
        driver().press(Qt::Key_Escape);
    }, &categories);
    QCOMPARE(handed, categories);

    // Filled beforehand, so the empty map expected below has to come from the box: a question
    // without a map must not show the one from the question before.
    handed = categories;
    ask(QString(), 0, [&](QQuickItem *box) {
        handed = box->property("mapGroup").value<QJSValue>().toVariant().toMap();
        driver().press(Qt::Key_Escape);
    });
    QCOMPARE(handed, QVariantMap());
}

void TestInputBox::qmlShowAnswersQmlWithTheKey()
{
    // This has to be set up first: qmlShow() holds this thread until the box is answered, so a key
    // press placed after evaluate() would come too late.
    driver().answerWhenOpen([&](QQuickItem *) {
        driver().type(QStringLiteral("Anna"));
        driver().press(Qt::Key_F2);
    });
    // JavaScript evaluates an array from left to right, so resultString and resultKey are read
    // after qmlShow() has returned. With Anna typed over Bob, the answer is F2, Anna, F2.
    QQmlExpression expression(fixture().engine().rootContext(), nullptr,
                              QStringLiteral("[inputBox.qmlShow(\"Name\", \"Bob\"), inputBox.resultString, "
                                             "inputBox.resultKey]"));
    const QVariantList answer = expression.evaluate().value<QJSValue>().toVariant().toList();
    QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));

    QCOMPARE(answer, (QVariantList{int(Qt::Key_F2), QStringLiteral("Anna"), int(Qt::Key_F2)}));
}

// The start and finish lines share the one InputBox: a question asked while
// another thread's is open keeps its own texts and answer.
void TestInputBox::twoThreadsAskingAtOnceKeepTheirOwnBoxes()
{
    InputBox &inputBox = app().inputBox();
    const auto asking = [&inputBox](const QString &title, const QString &old) {
        // title and old are copied because the worker runs this after the outer call has returned
        // and its arguments are gone. The InputBox is the shared one and is taken by reference.
        return [&inputBox, title, old] {
            Entry entry;
            entry.text = old;
            entry.key = inputBox.show(title, entry.text, QString(), QStringLiteral("Ok"), QStringLiteral("Cancel"),
                                      QString(), QString(), Qt::ImhDigitsOnly, 8);
            return entry;
        };
    };
    Asker<Entry> first(asking(QStringLiteral("First"), QStringLiteral("1")));
    // The first box must be open before the second question starts; that settles which of the two
    // is the older.
    QQuickItem *firstBox = driver().waitForOpenBox();
    QVERIFY(firstBox);
    Asker<Entry> second(asking(QStringLiteral("Second"), QStringLiteral("2")));
    // openBox() can still name the first box for a moment, so the wait is for a different one, not
    // just for any.
    QVERIFY(DravoTest::waitFor([&] { return driver().openBox() && driver().openBox() != firstBox; }, 5000));
    QQuickItem *secondBox = driver().openBox();

    // Checked while both boxes are open: the second question must not have changed the header of
    // the first.
    QCOMPARE(firstBox->property("headerText").toString(), QStringLiteral("First"));
    QCOMPARE(secondBox->property("headerText").toString(), QStringLiteral("Second"));
    // The keys go to the newer box, so 22 and Return must end the second question and leave the
    // first on the screen.
    driver().type(QStringLiteral("22"));
    driver().press(Qt::Key_Return);
    QVERIFY(second.waitDone());
    QVERIFY(firstBox->isVisible());
    // Closing the newer box hands the focus back to the older one's field.
    DRAVO_TRY_VERIFY(driver().window()->activeFocusItem()
                     && firstBox->isAncestorOf(driver().window()->activeFocusItem()));
    driver().press(Qt::Key_Escape);
    QVERIFY(first.waitDone());

    // Each caller gets its own answer: Return with 22 for the second, Escape with the old 1 for
    // the first, even though the second was answered while the first was waiting.
    QCOMPARE(second.result().key, int(Qt::Key_Return));
    QCOMPARE(second.result().text, QStringLiteral("22"));
    QCOMPARE(first.result().key, int(Qt::Key_Escape));
    QCOMPARE(first.result().text, QStringLiteral("1"));
}

void TestInputBox::maskedTimeKeepsItsZeros_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");

    // The character after the semicolon is the mask's blank, which a masked Qt field leaves out of
    // its text. Read straight from the field, 09:59:30.0000 with 0 as the blank would come out as
    // "9:59:3.", its zeros gone. The underscore row has the same layout without that clash.
    QTest::newRow("a time, zero as the blank") << QStringLiteral("00:00:00.0000;0") << QStringLiteral("09:59:30.0000");
    QTest::newRow("a time, underscore as the blank")
        << QStringLiteral("00:00:00.0000;_") << QStringLiteral("10:00:05.0100");
    QTest::newRow("a date, zero as the blank") << QStringLiteral("00/00/0000;0") << QStringLiteral("01/10/2026");
}

// The time boxes' masks name 0 as their blank; what the operator typed
// still comes back whole.
void TestInputBox::maskedTimeKeepsItsZeros()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);

    // Nothing is typed here: the text is handed in as the old entry and confirmed with Return, so
    // it has to pass through the masked field and back unchanged.
    const Entry entry = ask(text, Qt::ImhDigitsOnly, [&](QQuickItem *) { driver().press(Qt::Key_Return); },
                            nullptr, mask);

    QCOMPARE(entry.key, int(Qt::Key_Return));
    QCOMPARE(entry.text, text);
}

namespace {
// Set during static initialisation, so the class is registered by the time main() runs; the
// constant is there for its initialiser.
const bool registered = DravoTest::registerTest<TestInputBox>("TestInputBox");
}

#include "tst_inputbox.moc"
