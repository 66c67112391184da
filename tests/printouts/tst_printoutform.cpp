// The printout form of the main window under the QML engine: how it turns
// the printer's pieces into rows of the 24-column roll, that pieces printed
// by a worker thread all arrive in order, that it follows the end of the roll
// unless the operator scrolled away, and that it keeps only the newest rows.

#include "testmain.h"

#include "printouts/printer.h"
#include "shell/qmltypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

using PrintCall = std::function<void(Printer &)>;

// 26 letters and 4 digits, six characters more than a row of 24 holds. No character occurs twice,
// so a lost or moved one shows: left(24) ends with X and mid(24) is "YZ1234".
const QString THIRTY = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");

// The form alone in a window, fed by its own printer.
class FormView
{
public:
    // The order counts: the types are registered and the printer is put into the context before
    // setSource() loads the form, whose QML can then resolve both from the start.
    FormView()
    {
        // Several tests and data rows make a FormView, but the static local runs the registration
        // once per process.
        static const bool registered = [] {
            registerQmlTypes();
            return true;
        }();
        Q_UNUSED(registered)
        m_view.engine()->rootContext()->setContextProperty(QStringLiteral("printer"), &printer);
        // The form takes the window's size, so the roll has a limited height and enough rows make
        // it scroll.
        m_view.setResizeMode(QQuickView::SizeRootObjectToView);
        m_view.resize(320, 240);
        m_view.setSource(QUrl(QStringLiteral("qrc:/forms/PrintoutForm.qml")));
        m_view.show();
    }

    // Null when the QML failed to load. The tests check it first, because item() and the other
    // helpers use it without asking.
    QQuickItem *form() const { return m_view.rootObject(); }
    QObject *item(const char *objectName) const
    {
        return form()->findChild<QObject *>(QLatin1String(objectName));
    }
    QString text() const
    {
        // A QML function without declared types returns a QVariant, and Q_RETURN_ARG has to name
        // just that type or the call fails.
        QVariant rows;
        QMetaObject::invokeMethod(form(), "rollText", Q_RETURN_ARG(QVariant, rows));
        return rows.toString();
    }
    // Every row made of the pieces written into the roll.
    bool settled() const { return !item("paperFeed")->property("hasRows").toBool(); }
    double contentY() const { return item("printoutRoll")->property("contentY").toDouble(); }
    // Laid out first, as the next frame would: the list learns its new
    // content height there.
    double endY() const
    {
        QObject *roll = item("printoutRoll");
        QMetaObject::invokeMethod(roll, "forceLayout");
        // The largest contentY of the roll. Content shorter than the view would give a negative
        // number, for example 100 - 240, and counts as 0.
        return qMax(0.0, roll->property("contentHeight").toDouble() - roll->property("height").toDouble());
    }

    // Declared before m_view and therefore destroyed after it, so the QML engine does not outlive
    // the printer it refers to.
    Printer printer;

private:
    QQuickView m_view;
};

// Rows "0000" to "<count - 1>", each ended, as the form shows them.
QString numberedRows(int from, int to)
{
    // The row "to" is not included: numberedRows(4, 11) gives seven rows, "0004" to "0010".
    QString rows;
    for (int n = from; n < to; ++n)
        rows += QStringLiteral("%1\n").arg(n, 4, 10, QLatin1Char('0'));
    return rows;
}

// Prints what numberedRows() expects for the same range. The printer is sent \r\n, which the form
// shows as a single row end.
void printNumberedRows(Printer &printer, int from, int to)
{
    for (int n = from; n < to; ++n)
        printer.printFormattedText(1, 2, "%04d\r\n", n);
}

} // namespace

// Lets a PrintCall travel through a QTest data column and QFETCH as a QVariant.
Q_DECLARE_METATYPE(PrintCall)

class TestPrintoutForm : public QObject
{
    Q_OBJECT

private slots:
    void turnsPiecesIntoRows_data();
    void turnsPiecesIntoRows();
    void piecesOfAWorkerArriveInOrder();
    void followsTheEndUnlessScrolledAway();
    void aHiddenRollShowsItsEndOnceShown();
    void keepsTheNewestRows();
    void copiesTheRoll();
};

void TestPrintoutForm::turnsPiecesIntoRows_data()
{
    QTest::addColumn<PrintCall>("call");
    QTest::addColumn<QString>("rows");

    // The first four rows belong together. printLineFeed(1) adds two row ends and
    // printEmptyLines(1) adds one. After an open row the first of them only closes it; after \r\n
    // the row is already closed, so one more empty row appears.
    QTest::newRow("large line feed after an open row") << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("RACE"));
        p.printLineFeed(1);
        p.printText(1, 2, QStringLiteral("NEXT"));
    }) << QStringLiteral("RACE\n\nNEXT");
    QTest::newRow("empty line after an open row") << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("RACE"));
        p.printEmptyLines(1);
        p.printText(1, 2, QStringLiteral("NEXT"));
    }) << QStringLiteral("RACE\nNEXT");
    QTest::newRow("large line feed after \\r\\n") << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("RACE\r\n"));
        p.printLineFeed(1);
        p.printText(1, 2, QStringLiteral("NEXT"));
    }) << QStringLiteral("RACE\n\n\nNEXT");
    QTest::newRow("empty line after \\r\\n") << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("RACE\r\n"));
        p.printEmptyLines(1);
        p.printText(1, 2, QStringLiteral("NEXT"));
    }) << QStringLiteral("RACE\n\nNEXT");
    QTest::newRow("a lone \\n adds nothing") << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("RACE"));
        p.printLineFeed(0);
        p.printText(1, 2, QStringLiteral("NEXT"));
    }) << QStringLiteral("RACENEXT");
    // HEAD comes first because the first row of the roll does not wrap, as the last case shows;
    // the 24-column limit is seen from the second row on.
    QTest::newRow("30 characters after a row break as 24 + 6") << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("HEAD\r\n"));
        p.printText(1, 2, THIRTY);
    }) << QStringLiteral("HEAD\n") + THIRTY.left(24) + QLatin1Char('\n') + THIRTY.mid(24);
    QTest::newRow("a large piece wraps without an empty row") << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("HEAD\r\n"));
        p.printText(0, 0, THIRTY);
    }) << QStringLiteral("HEAD\n") + THIRTY.left(24) + QLatin1Char('\n') + THIRTY.mid(24);
    // The row already holds 20 characters, so 4 of the next piece still fit and "5678" starts a
    // new row.
    QTest::newRow("pieces share a row up to 24") << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("HEAD\r\n"));
        p.printText(1, 2, THIRTY.left(20));
        p.printText(1, 2, QStringLiteral("12345678\r\n"));
    }) << QStringLiteral("HEAD\n") + THIRTY.left(20) + QStringLiteral("1234\n5678\n");
    // A full row is not ended by itself: the break comes with the next piece, so 24 characters
    // followed by \r\n would not have to leave an empty row.
    QTest::newRow("a full row, then the next piece in a new one") << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("HEAD\r\n"));
        p.printText(1, 2, THIRTY.left(24));
        p.printText(1, 2, QStringLiteral("X"));
    }) << QStringLiteral("HEAD\n") + THIRTY.left(24) + QStringLiteral("\nX");
    QTest::newRow("no wrap in the first row") << PrintCall([](Printer &p) { p.printText(1, 2, THIRTY); })
                                              << THIRTY;
}

void TestPrintoutForm::turnsPiecesIntoRows()
{
    QFETCH(PrintCall, call);
    QFETCH(QString, rows);

    // A new form for each data row, so the roll starts empty and its first row is the first one
    // printed.
    FormView view;
    QVERIFY(view.form());

    call(view.printer);

    QTRY_VERIFY(view.settled());
    QCOMPARE(view.text(), rows);
}

void TestPrintoutForm::piecesOfAWorkerArriveInOrder()
{
    // The whole roll is compared at the end, so this number has to stay within the form's default
    // maxRows.
    constexpr int PIECES = 1000;
    FormView view;
    QVERIFY(view.form());

    std::unique_ptr<QThread> worker(QThread::create([&view] { printNumberedRows(view.printer, 0, PIECES); }));
    worker->start();
    // Waiting here blocks the GUI thread, so the worker finishes printing before the event loop
    // gets to deliver its pieces.
    QVERIFY(worker->wait(30000));

    // Waits for the text and not for settled(), which could already be true while the pieces are
    // still on their way between the threads.
    QTRY_COMPARE(view.text(), numberedRows(0, PIECES));
    QVERIFY(view.settled());
}

void TestPrintoutForm::followsTheEndUnlessScrolledAway()
{
    FormView view;
    QVERIFY(view.form());

    printNumberedRows(view.printer, 0, 60);
    QTRY_VERIFY(view.settled());
    // Makes sure that 60 rows are more than the view can show; otherwise being at the end and
    // being at the top would be the same position.
    QTRY_VERIFY(view.endY() > 0);
    QTRY_COMPARE(view.contentY(), view.endY());

    // The operator goes back to the top: new rows leave the view there.
    QQmlProperty::write(view.item("printoutRoll"), QStringLiteral("contentY"), 0.0);
    // Writing contentY is enough to switch following off, with no mouse or wheel event needed.
    QVERIFY(!view.form()->property("followEnd").toBool());
    printNumberedRows(view.printer, 60, 120);
    QTRY_VERIFY(view.settled());
    // Checked only after the new rows were made, since a view that still followed would have moved
    // by then.
    QCOMPARE(view.contentY(), 0.0);

    // Back at the end, the view follows again.
    QQmlProperty::write(view.item("printoutRoll"), QStringLiteral("contentY"), view.endY());
    // Reaching the end position switches following on again, without a separate command.
    QVERIFY(view.form()->property("followEnd").toBool());
    printNumberedRows(view.printer, 120, 180);
    QTRY_VERIFY(view.settled());
    QTRY_COMPARE(view.contentY(), view.endY());
    QVERIFY(view.text().endsWith(numberedRows(170, 180)));
}

void TestPrintoutForm::aHiddenRollShowsItsEndOnceShown()
{
    FormView view;
    QVERIFY(view.form());
    // A low limit, so that the 110 rows printed while the form is hidden push older ones out as
    // well.
    view.form()->setProperty("maxRows", 40);
    printNumberedRows(view.printer, 0, 10);
    QTRY_VERIFY(view.settled());

    // Hidden, it goes on taking rows (the oldest leave past the limit) and
    // still follows the end.
    view.form()->setVisible(false);
    printNumberedRows(view.printer, 10, 120);
    QTRY_VERIFY(view.settled());
    QVERIFY(view.text().endsWith(numberedRows(110, 120)));
    QVERIFY(view.form()->property("followEnd").toBool());

    view.form()->setVisible(true);
    // Asks the form's own isAtEnd() function for its verdict, instead of computing the end
    // position from outside.
    const auto atEnd = [&view] {
        QVariant answer;
        QMetaObject::invokeMethod(view.form(), "isAtEnd", Q_RETURN_ARG(QVariant, answer));
        return answer.toBool();
    };
    // Checked as well as isAtEnd(), so that a roll still standing at its top does not pass.
    QTRY_VERIFY(view.contentY() > 0);
    QTRY_VERIFY(atEnd());
}

void TestPrintoutForm::keepsTheNewestRows()
{
    FormView view;
    QVERIFY(view.form());
    view.form()->setProperty("maxRows", 8);

    // 11 ended rows and the open one: past 8 + 2 the oldest go, down to 8.
    printNumberedRows(view.printer, 0, 11);
    QTRY_VERIFY(view.settled());
    // 12 rows are over 10, so the four oldest, 0000 to 0003, go. Seven ended rows and the empty
    // open one remain, which makes the 8 that rowCount reports.
    QCOMPARE(view.text(), numberedRows(4, 11));
    QCOMPARE(view.form()->property("rowCount").toInt(), 8);

    // The next rows start in the open row, which stays while older ones go.
    printNumberedRows(view.printer, 11, 14);
    view.printer.printText(1, 2, QStringLiteral("OPEN"));
    QTRY_VERIFY(view.settled());
    QCOMPARE(view.text(), numberedRows(7, 14) + QStringLiteral("OPEN"));
    QCOMPARE(view.form()->property("rowCount").toInt(), 8);
}

void TestPrintoutForm::copiesTheRoll()
{
    FormView view;
    QVERIFY(view.form());
    printNumberedRows(view.printer, 0, 3);
    QTRY_VERIFY(view.settled());

    // Emptied first, so that text left there earlier cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    view.form()->forceActiveFocus();
    // The window may become active only after some events, and the key sequence reaches the form
    // only once it has the focus.
    QTRY_VERIFY(view.form()->hasActiveFocus());
    QTest::keySequence(view.form()->window(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), numberedRows(0, 3));
}

// The class is declared in a .cpp file, so its Q_OBJECT code comes from the .moc file included
// after this line.
template struct DravoTest::Registration<TestPrintoutForm>;

#include "tst_printoutform.moc"
