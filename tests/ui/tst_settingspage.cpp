// The settings page's partner lists, keys only: Down goes on from the choices
// to the lists of the serial link, the displayboard link and the PC-to-PC
// link; typed addresses and subnets are stored on Enter, and a list with an
// entry that is no address is not stored (the list shown goes back to the
// stored one).

#include "appfixture.h"
#include "windowdriver.h"

#include "testmain.h"
#include "trywait.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QtTest>

class TestSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void partnerListsByKeys()
    {
        const auto cleared = qScopeGuard([] { AppTest::clearSettings(); });
        AppTest::AppFixture fixture;
        fixture.init();
        UiTest::WindowDriver window(fixture);
        QVERIFY(window.waitForPage("mainMenu"));
        window.press(Qt::Key_F8);
        QVERIFY(window.waitForPageFocus("settingsForm"));
        for (int i = 0; i < 6; ++i)
            window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("serialPartnersEntry"));
        window.type(QStringLiteral("10.0.0.0/8 192.168.1.20"));
        window.press(Qt::Key_Return);
        DRAVO_TRY_COMPARE(AppTest::storedValue(QStringLiteral("SerialAllowedPartners")).toString(),
                          QStringLiteral("10.0.0.0/8 192.168.1.20"));

        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("boardPartnersEntry"));
        window.type(QStringLiteral("192.168.1.30 board.example"));
        window.press(Qt::Key_Return);
        DRAVO_TRY_COMPARE(window.item("boardPartnersEntry")->property("text").toString(), QString());
        QVERIFY(!AppTest::storedValue(QStringLiteral("DisplayboardAllowedPartners")).isValid());

        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("netPartnersEntry"));
        window.press(Qt::Key_Up);
        window.press(Qt::Key_Up);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("serialPartnersEntry"));
        QCOMPARE(window.item("serialPartnersEntry")->property("text").toString(),
                 QStringLiteral("10.0.0.0/8 192.168.1.20"));
        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPage("mainMenu"));
        QVERIFY2(window.boxes().qmlWarningText().isEmpty(), qPrintable(window.boxes().qmlWarningText()));
    }
};

template struct DravoTest::Registration<TestSettingsPage>;

#include "tst_settingspage.moc"
