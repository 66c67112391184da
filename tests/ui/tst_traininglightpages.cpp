// The training-light pages, keys only: the main menu's program entry opens
// the program's menu, S its settings, where a switch is stored with the race
// parameters at once; the menu's Timing entry shows the timing page, which
// makes and starts the program's worker, and Escape leaves it.
#include "openrace.h"
#include "racefile.h"
#include "windowdriver.h"

#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QQuickItem>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

QString stored(const QString &name)
{
    return DravoTest::RaceFile::scalar(QStringLiteral("SELECT DataValue FROM Settings WHERE ParameterName = :name"),
                                       {{QStringLiteral(":name"), name}})
        .toString();
}

} // namespace

class TestTrainingLightPages : public QObject
{
    Q_OBJECT

private slots:
    void menuSettingsAndTimingByKeys()
    {
        RaceTest::OpenRace open(QStringLiteral("TL_TR"));
        PrgTrainingLight &program = *open.race()->prgTrainingLight;
        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        // The program menu is the main menu's last entry.
        window.press(Qt::Key_F12);
        QVERIFY(window.waitForPage("menuTrainingLight"));
        window.grab(QStringLiteral("traininglight_menu"));

        window.press(Qt::Key_S);
        QVERIFY(window.waitForPage("settingsTrainingLight"));
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("displayModeChoice"));
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("showInfoToggle"));
        const bool before = program.isShowInfo;
        window.press(Qt::Key_Space);
        DRAVO_TRY_COMPARE(program.isShowInfo.load(), !before);
        QCOMPARE(stored(QStringLiteral("IsShowInfo")), QString::number(int(!before)));
        window.grab(QStringLiteral("traininglight_settings"));
        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPage("menuTrainingLight"));

        window.press(Qt::Key_F1);
        QVERIFY(window.waitForPage("prgTrainingLight"));
        DRAVO_TRY_VERIFY(program.worker);
        DRAVO_TRY_VERIFY(!program.worker->isPaused());
        window.grab(QStringLiteral("traininglight_timing"));
        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPage("menuTrainingLight"));
        DRAVO_TRY_VERIFY(program.worker->isPaused());
    }
};

template struct DravoTest::Registration<TestTrainingLightPages>;

#include "tst_traininglightpages.moc"
