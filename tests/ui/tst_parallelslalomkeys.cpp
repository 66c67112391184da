// The parallel-slalom pages, keys only: the main menu's program entry opens
// the program's menu, S its settings, where a switch is stored with the race
// parameters when the page is left.

#include "openrace.h"
#include "racefile.h"
#include "windowdriver.h"

#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QQuickItem>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// Takes the row with the highest rowid, so if a name has several rows the latest one inserted
// counts, not an older value.
QString stored(const QString &name)
{
    return DravoTest::RaceFile::scalar(QStringLiteral("SELECT DataValue FROM Settings WHERE ParameterName = :name "
                                                      "ORDER BY rowid DESC LIMIT 1"),
                                       {{QStringLiteral(":name"), name}})
        .toString();
}

} // namespace

class TestParallelSlalomKeys : public QObject
{
    Q_OBJECT

private slots:
    void menuAndSettingsByKeys()
    {
        // Declared before the window, which is built from its fixture, so the window is destroyed
        // first and the race outlives it.
        RaceTest::OpenRace open(QStringLiteral("PS_SN"));
        PrgParallelSlalom &program = *open.race()->prgParallelSlalom;
        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        // The program menu is the main menu's last entry.
        window.press(Qt::Key_F12);
        QVERIFY(window.waitForPage("menuParallelSlalom"));
        window.grab(QStringLiteral("parallelslalom_menu"));
        window.press(Qt::Key_S);
        QVERIFY(window.waitForPage("settingsParallelSlalom"));
        // The focus is checked before each further key, because Down and Space act on whichever
        // item holds it.
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("startModeChoice"));
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("displayModeChoice"));
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("maxGapFieldEntry"));
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("autoMaxGapToggle"));
        // Read from the program rather than assumed, so the checks hold whichever way the switch
        // starts.
        const bool before = program.isAutoMaxGap;
        window.press(Qt::Key_Space);
        DRAVO_TRY_COMPARE(program.isAutoMaxGap, !before);
        window.grab(QStringLiteral("parallelslalom_settings"));
        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPage("menuParallelSlalom"));
        // Compared as text, with the bool turned into a digit: if the switch began false, !before
        // is true and the row must read "1"; if it began true, "0".
        DRAVO_TRY_COMPARE(stored(QStringLiteral("IsAutoMaxGap")), QString::number(int(!before)));
    }
};

// The explicit instantiation makes the compiler emit the template's members for this class, though
// no object of it is named here.
template struct DravoTest::Registration<TestParallelSlalomKeys>;

#include "tst_parallelslalomkeys.moc"
