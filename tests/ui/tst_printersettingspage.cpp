// The printer settings page, keys only: reached from the settings page, it
// shows the options the printer holds, Space and Enter switch the option
// with the focus on the printer, Left and Right choose the serial channels,
// and with a race open the race keeps what was chosen.
#include "openrace.h"
#include "racefile.h"
#include "windowdriver.h"

#include "app/application.h"
#include "printouts/printer.h"
#include "testmain.h"
#include "trywait.h"

#include <QQuickItem>
#include <QtTest>

#include <iterator>

using namespace Wenlo::Vek3::UI;

namespace {

// The race parameter as the race file holds it.
QString stored(const QString &name)
{
    return DravoTest::RaceFile::scalar(QStringLiteral("SELECT DataValue FROM Settings WHERE ParameterName = :name"),
                                       {{QStringLiteral(":name"), name}})
        .toString();
}

} // namespace

class TestPrinterSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void switchesTheOptionsByKeys()
    {
        RaceTest::OpenRace open(QStringLiteral("SW_MA"));
        Printer &printer = *open.app().printer();
        printer.isNamePrintoutEnabled = true;
        printer.isPrintGap = false;
        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        window.press(Qt::Key_F8);
        QVERIFY(window.waitForPage("settingsForm"));
        window.press(Qt::Key_F5);
        QVERIFY(window.waitForPage("printerSettingsForm"));

        // Down and Tab both go to the next option.
        const char *const options[] = {"isPrintCrono",           "isNamePrintoutEnabled", "isNationPrintoutEnabled",
                                       "isReducedPrintout",      "isTotalPrintingEnabled", "isPrintGap",
                                       "isPrintConfiguration",   "isPrintLogo"};
        for (int i = 0; i < int(std::size(options)); ++i) {
            const char *const option = options[i];
            if (i > 0)
                window.press(i % 2 ? Qt::Key_Down : Qt::Key_Tab);
            const QString row = QStringLiteral("printerOption_") + QLatin1String(option);
            DRAVO_TRY_COMPARE(window.focusName(), row);
            const bool before = printer.property(option).toBool();
            QVERIFY2(window.item(qPrintable(row))->property("checked").toBool() == before, option);
            window.press(Qt::Key_Space);
            DRAVO_TRY_VERIFY2(printer.property(option).toBool() == !before, option);
            QCOMPARE(window.item(qPrintable(row))->property("checked").toBool(), !before);
            window.press(Qt::Key_Return);
            DRAVO_TRY_VERIFY2(printer.property(option).toBool() == before, option);
        }

        // The race stores what the page set last.
        window.press(Qt::Key_Up);
        window.press(Qt::Key_Up);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("printerOption_isPrintGap"));
        window.press(Qt::Key_Space);
        DRAVO_TRY_VERIFY(printer.isPrintGap);
        QVERIFY(QVariant(stored(QStringLiteral("PrinterIsPrintGap"))).toBool());

        window.press(Qt::Key_Down);
        window.press(Qt::Key_Down);
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("printerOption_sendPrintoutToSerial"));
        window.press(Qt::Key_Right);
        DRAVO_TRY_COMPARE(printer.sendPrintoutToSerial, 1);
        window.press(Qt::Key_Right);
        window.press(Qt::Key_Right);
        DRAVO_TRY_COMPARE(printer.sendPrintoutToSerial, 4);
        QCOMPARE(stored(QStringLiteral("PrinterSendPrintoutToSerial")).toInt(), 4);
        window.press(Qt::Key_Left);
        DRAVO_TRY_COMPARE(printer.sendPrintoutToSerial, 2);

        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPage("settingsForm"));
        QVERIFY2(window.boxes().qmlWarningText().isEmpty(), qPrintable(window.boxes().qmlWarningText()));
    }
};

template struct DravoTest::Registration<TestPrinterSettingsPage>;

#include "tst_printersettingspage.moc"
