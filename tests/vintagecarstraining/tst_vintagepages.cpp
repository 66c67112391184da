// The vintage-car pages, keys only: the main menu's program entry opens the
// program's menu with its entries in order, S its settings (no "Show info"
// row; the penalties' precision and average), the tubes-sequence page adds
// and edits a trial that the race stores, and the trials page (M) lists the
// finished runs and prints the one chosen; Timing shows the sixty rows and
// sets the worker going.
#include "openrace.h"
#include "printerfixture.h"
#include "raceevents.h"
#include "racefile.h"
#include "windowdriver.h"

#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarstrainingthread.h"
#include "race/runningrace.h"
#include "testmain.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

// Drives one opened race through the program's pages with key presses alone, checking after each
// step the page or focus reached, the race or program object behind it, and for settings and tubes
// also the stored text. It is one long test because the steps lean on each other: the run seeded
// first is the one listed and printed later, and each section ends with Escape on the program's
// menu, where the next key is pressed. Checks on what a key sets off are retried; the checks that
// follow them read once.
constexpr qint64 SECOND = 50000;

// Reads the row straight from the race file by SQL, so a comparison shows what was written there
// and not the value the race object holds in memory.
QString stored(const QString &name)
{
    return DravoTest::RaceFile::scalar(QStringLiteral("SELECT DataValue FROM Settings WHERE ParameterName = :name"),
                                       {{QStringLiteral(":name"), name}})
        .toString();
}

// The titles of a program menu's entries, in order.
QStringList menuTitles(QQuickItem *list)
{
    QStringList titles;
    // A null item or a property that holds no item model gives an empty list, so the caller's
    // comparison fails with both lists shown instead of the test crashing.
    const auto *model = list ? qobject_cast<QAbstractItemModel *>(list->property("model").value<QObject *>()) : nullptr;
    if (!model)
        return titles;
    // QHash::key gives 0 when no role is called "title"; that is Qt::DisplayRole, so a renamed
    // role shows up as wrong titles, not as an error here.
    const int titleRole = model->roleNames().key("title");
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row, 0).data(titleRole).toString();
    return titles;
}

} // namespace

class TestVintagePages : public QObject
{
    Q_OBJECT

private slots:
    void menuSettingsTubesAndTrialsByKeys();
};

void TestVintagePages::menuSettingsTubesAndTrialsByKeys()
{
    RaceTest::OpenRace open(QStringLiteral("VT_TR"));
    RunningRace &race = *open.race();
    PrgVintageCarsTraining &program = *race.prgVintageCarsTraining;
    // Car 8 in run 1: start at 0 s, channel 1 at 12 s (600000 ticks), finish at 30 s. That makes
    // two trials, 12 s and 18 s, which the trials page has to show further down.
    for (const auto &seed : {std::make_tuple(0, 0.0, START_BIT_FLAG), std::make_tuple(1, 12.0, LAP_BIT_FLAG),
                             std::make_tuple(int(Vek3Enum::QSTOP), 30.0, STOP_BIT_FLAG)})
        QVERIFY(race.eventsModel->add(RaceTest::makeEvent(race, 8, 1, std::get<0>(seed),
                                                          qint64(std::get<1>(seed) * SECOND), std::get<2>(seed))));

    UiTest::WindowDriver window(open.fixture());
    QVERIFY(window.waitForPage("mainMenu"));
    window.press(Qt::Key_F12);
    QVERIFY(window.waitForPage("menuVintageCarsTraining"));
    window.grab(QStringLiteral("vintagecars_menu"));
    QCOMPARE(menuTitles(window.item("vintageCarsMenuList")),
             (QStringList{"Timing", "Rankings", "Teams", "Groups", "Printouts", "Starting lists", "Tubes Sequence",
                          "Disqualified", "Computer Communication", "Calculator", "Configuration"}));

    // The penalties' precision and average, stored with the race.
    race.setPointPrecision(Vek3Enum::POINT_PRECISION_UNIT);
    // Both settings get a known start value, because the keys below act relative to it: two steps
    // right from UNIT must give CEN, and Space must turn the average on.
    race.setUseAveragePenalty(false);
    window.press(Qt::Key_S);
    QVERIFY(window.waitForPage("settingsVintageCarsTraining"));
    QTRY_COMPARE(window.focusName(), QStringLiteral("displayModeChoice"));
    window.press(Qt::Key_Down);
    QTRY_COMPARE(window.focusName(), QStringLiteral("penaltyAccuracyChoice"));
    QCOMPARE(window.item("settingDescription")->property("text").toString(),
             QStringLiteral("Set the precision of Penalties"));
    window.press(Qt::Key_Right);
    window.press(Qt::Key_Right);
    QTRY_COMPARE(race.pointPrecision(), Vek3Enum::POINT_PRECISION_CEN);
    // Read once, without a retry, and therefore after the retried check on the race's own value.
    QCOMPARE(stored(QStringLiteral("PointPrecision")), QStringLiteral("500"));
    window.press(Qt::Key_Down);
    QTRY_COMPARE(window.focusName(), QStringLiteral("averagePenaltyToggle"));
    window.press(Qt::Key_Space);
    QTRY_VERIFY(race.useAveragePenalty());
    QCOMPARE(stored(QStringLiteral("UseAveragePenalty")), QStringLiteral("1"));
    window.press(Qt::Key_Down);
    QTRY_COMPARE(window.focusName(), QStringLiteral("printCronoToggle"));
    window.press(Qt::Key_Down);
    QTRY_COMPARE(window.focusName(), QStringLiteral("printAllToggle"));
    // Taken before the toggle, so the test holds whatever value the race was opened with; both
    // later checks expect the opposite of it.
    const bool before = program.isPrintAllNetTimesAtStop;
    window.press(Qt::Key_Space);
    QTRY_COMPARE(program.isPrintAllNetTimesAtStop.load(), !before);
    QCOMPARE(stored(QStringLiteral("IsPrintAllNetTimesAtStop")), QString::number(int(!before)));
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("menuVintageCarsTraining"));

    // A trial added and edited: tubes 1 to 3 in 12.5 s.
    window.press(Qt::Key_F7);
    QVERIFY(window.waitForPage("tubesSequence"));
    window.press(Qt::Key_Insert);
    // The typing must wait for this focus, or the first digit goes elsewhere. Each Return then
    // moves on to the next field, and the third one adds the trial.
    QTRY_COMPARE(window.focusName(), QStringLiteral("fromTubeFieldEntry"));
    window.type(QStringLiteral("1"));
    window.press(Qt::Key_Return);
    window.type(QStringLiteral("3"));
    window.press(Qt::Key_Return);
    window.type(QStringLiteral("12.5"));
    window.press(Qt::Key_Return);
    QTRY_COMPARE(window.focusName(), QStringLiteral("tubeStep_0"));
    const QVariantList steps = program.getListTubesSequence();
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps.at(0).toMap().value(QStringLiteral("FromTube")).toInt(), 1);
    QCOMPARE(steps.at(0).toMap().value(QStringLiteral("ToTube")).toInt(), 3);
    // 12.5 s are 625000 ticks; the half second shows that the typed decimals survive.
    QCOMPARE(steps.at(0).toMap().value(QStringLiteral("Time")).toLongLong(), 12 * SECOND + SECOND / 2);
    // The stored text spells the key with a small first letter, unlike the "ToTube" of the list
    // above.
    QVERIFY(stored(QStringLiteral("TubesSequence")).contains(QStringLiteral("\"toTube\":3")));
    window.grab(QStringLiteral("vintagecars_tubes"));
    // Acts on the row that has the focus, the trial just added.
    window.press(Qt::Key_Delete);
    QTRY_VERIFY(program.getListTubesSequence().isEmpty());
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("menuVintageCarsTraining"));

    // The run of car 8 listed with its two trials, then printed.
    window.press(Qt::Key_M);
    QVERIFY(window.waitForPage("memoVintageCarsTraining"));
    QTRY_VERIFY(window.item("trialsRun_0"));
    // Meaningful only after the wait above: before the list is filled, a second run would be
    // missing too.
    QVERIFY(!window.item("trialsRun_1"));
    QTRY_VERIFY(window.item("trialsLap_1"));
    window.grab(QStringLiteral("vintagecars_trials"));
    // Set up before the key is pressed, so that no piece is missed; the pieces are read once the
    // printouts have ended.
    PrintoutsTest::PieceRecorder recorder(*race.printer);
    window.press(Qt::Key_P);
    QVERIFY(program.waitForPrintouts(10000));
    QVERIFY(recorder.pieces().contains(PrintoutsTest::goldenLine(QStringLiteral("N.8 \r\n"), false)));
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("menuVintageCarsTraining"));

    // Timing: the page makes the worker and sets it going; the row with the
    // focus follows the keys; leaving pauses the worker.
    window.press(Qt::Key_F1);
    QVERIFY(window.waitForPage("prgVintageCarsTraining"));
    // The worker pointer may still be null when the page appears, so it is awaited before it is
    // used.
    QTRY_VERIFY(program.worker);
    QTRY_VERIFY(!program.worker->isPaused());
    QTRY_COMPARE(window.focusName(), QStringLiteral("vintageCarsRow0"));
    window.press(Qt::Key_Down);
    QTRY_COMPARE(window.focusName(), QStringLiteral("vintageCarsRow1"));
    window.grab(QStringLiteral("vintagecars_timing"));
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("menuVintageCarsTraining"));
    // Leaving the page pauses the worker but keeps it: the pointer is still used here.
    QTRY_VERIFY(program.worker->isPaused());
    // Checked last, so that it covers the pages visited above.
    QVERIFY2(window.boxes().qmlWarningText().isEmpty(), qPrintable(window.boxes().qmlWarningText()));
}

template struct DravoTest::Registration<TestVintagePages>;

#include "tst_vintagepages.moc"
