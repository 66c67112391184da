/*
 * Opens the input combo box with three rows and row 1 selected, answers it by keyboard and checks
 * which key and row it reports. Each data row gives five captions, the keys to press and the
 * expected answer. The call that shows the box runs in an Asker while the test function finds the
 * open box and sends the keys, and the results are compared once the Asker is done.
 */
#include "testmain.h"

#include "boxtestcase.h"

#include "app/application.h"
#include "app/inputcombobox.h"

#include <QQuickItem>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using AppTest::Asker;
using AppTest::BoxDriver;

namespace {

struct Choice {
    int key = 0;
    int resultKey = 0;
    int resultIndex = 0;
};

} // namespace

class TestInputComboBox : public AppTest::BoxTestCase
{
    Q_OBJECT

private slots:
    void answersByKey_data();
    void answersByKey();
};

void TestInputComboBox::answersByKey_data()
{
    QTest::addColumn<QStringList>("captions");
    // Every key but the last leaves the box open; the last closes it.
    QTest::addColumn<QList<int>>("keys");
    // Added as int, so the rows must cast their Qt::Key values: QTest checks the streamed type
    // against the column.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("index");

    const QStringList defaults{QString(), QString(), QString(), QStringLiteral("Ok"), QStringLiteral("Cancel")};
    QTest::newRow("Return answers the row selected at start") << defaults << QList<int>{Qt::Key_Return}
                                                              << int(Qt::Key_Return) << 1;
    // Ok and Cancel are the fourth and fifth captions, yet F4 and F5 must leave the box open, as
    // must F1, whose caption is empty.
    QTest::newRow("F4 and F5 ignored whatever their captions")
        << defaults << QList<int>{Qt::Key_F4, Qt::Key_F5, Qt::Key_F1, Qt::Key_Enter} << int(Qt::Key_Enter) << 1;
    // Down moves the selection from row 1 to row 2, so F2 must report index 2.
    QTest::newRow("Down, then F2 with a caption")
        << QStringList{QString(), QStringLiteral("Print"), QString(), QString(), QString()}
        << QList<int>{Qt::Key_Down, Qt::Key_F2} << int(Qt::Key_F2) << 2;
    QTest::newRow("Escape answers as it is") << defaults << QList<int>{Qt::Key_Escape} << int(Qt::Key_Escape) << 1;
    QTest::newRow("Menu answers as it is") << defaults << QList<int>{Qt::Key_Menu} << int(Qt::Key_Menu) << 1;
}

void TestInputComboBox::answersByKey()
{
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, keys);
    QFETCH(int, key);
    QFETCH(int, index);

    InputComboBox &comboBox = app().inputComboBox();
    Asker<Choice> asker([&] {
        Choice choice;
        choice.key = comboBox.show(1, QStringLiteral("Report"),
                                   QStringList{QStringLiteral("Results"), QStringLiteral("Rankings"),
                                               QStringLiteral("Start list")},
                                   captions.at(0), captions.at(1), captions.at(2), captions.at(3), captions.at(4));
        // Read right after show returns, so the stored result can be checked against the returned
        // key.
        choice.resultKey = comboBox.resultKey();
        choice.resultIndex = comboBox.resultIndex();
        return choice;
    });
    QQuickItem *box = driver().waitForOpenBox();
    QVERIFY(box);
    // The expected indexes count from this starting row, so it is checked before a key can move
    // it.
    QCOMPARE(BoxDriver::part(box, "comboBox")->property("currentIndex").toInt(), 1);
    QVERIFY(driver().pressKeepingOpen(box, keys));
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result().key, key);
    QCOMPARE(asker.result().resultKey, key);
    QCOMPARE(asker.result().resultIndex, index);
}

namespace {
const bool registered = DravoTest::registerTest<TestInputComboBox>("TestInputComboBox");
}

#include "tst_inputcombobox.moc"
