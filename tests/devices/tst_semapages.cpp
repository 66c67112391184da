// The start light's pages in the real window, keys only: each row of the
// "Signal Lights" page writes its property, an earlier start date is asked
// about first; the step editor stores signed seconds as ticks, copies a
// preset, saves a shortened sequence whole, asks before a reset and exports
// the rows as the start clock's sequence file; the false-start page saves
// its limits with the race when left.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "racefile.h"
#include "windowdriver.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "devices/sema.h"
#include "devices/tavixdevice.h"
#include "entities/semaenum.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using AppTest::BoxDriver;

namespace {

// Times here are counts of ticks, 50000 to the second, so one tick is 20 microseconds.
constexpr qint64 SECOND = 50000;
// 86400 s times 50000 ticks. The product does not fit in 32 bits, hence the LL and the qint64.
constexpr qint64 DAY = 4320000000LL;
// The modes as plain ints, so that they go into the int column of the test table and into a
// QVariant as they are; the test casts them back to the enum before setting the mode.
constexpr int MANUAL = SemaEnum::SEQUENCE_MODE_MANUAL;
constexpr int AUTO = SemaEnum::SEQUENCE_MODE_AUTO;

// The race parameter as the race file holds it.
QVariant stored(const QString &name)
{
    // The value comes from the Settings table and not from the light, so a change that was made in
    // memory but not saved does not pass for a stored one.
    return DravoTest::RaceFile::scalar(QStringLiteral("SELECT DataValue FROM Settings WHERE ParameterName = :name"),
                                       {{QStringLiteral(":name"), name}});
}

// A file that cannot be opened reads as empty, so the caller has to make sure first that the files
// it compares were written.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Keys go in through the window driver, and the result is read back from the light itself, from
// the page's items or from the race file. One race and one window serve all tests, so the light's
// settings and the page on top carry over from one test to the next. Each test therefore puts the
// light into the state it needs before it opens a page, and the tests that use the settings page
// leave it on top, where openSettings finds it.
class TestSemaPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each test function and after each row of a data-driven one.
    void cleanup();
    void cleanupTestCase();

    void eachRowWritesItsProperty_data();
    void eachRowWritesItsProperty();
    void anEarlierStartDateIsAskedAbout();
    void signAndSecondsAreStoredAsTicks();
    void copyFromWritesThePresetUnderTheEditedType();
    void aShortenedSequenceEndsAtItsLastRow();
    void resetToDefaultAsksFirst();
    void exportAndImportGoThroughTheFilePage();
    void falseStartPageWritesTheLimits();

private:
    // The pointer is loaded anew on each call and is dereferenced unchecked, so this works only
    // once initTestCase has opened the race.
    Sema &light() { return *m_open->race()->sema.load(); }
    // The settings page, opened from the race parameters if not on top.
    void openSettings();
    // The step editor of type, from the settings page.
    void openEditor(int type);
    void focusRow(const QString &id);
    // Counts the rows on display, not the steps the light holds. The two differ while rows are
    // being edited, and the item exists only with the step editor open.
    int rowCount() { return m_window->item("stepTable")->property("count").toInt(); }

    // The window driver works on the fixture of the open race, so the race is declared first and
    // thus outlives it.
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<UiTest::WindowDriver> m_window;
};

void TestSemaPages::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    QVERIFY(m_open->race());
    m_window = std::make_unique<UiTest::WindowDriver>(m_open->fixture());
    // The driver's way to the other pages starts at the main menu, so the first test must not send
    // keys before it is up.
    QVERIFY(m_window->waitForPage("mainMenu"));
}

void TestSemaPages::cleanup()
{
    // A failing QML binding only logs a warning and the page carries on, so warnings are checked
    // here and fail the test that caused them.
    QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));
}

void TestSemaPages::cleanupTestCase()
{
    // The window goes before the race whose fixture it uses.
    m_window.reset();
    m_open.reset();
}

// Goes back to the main menu, then F6 for the race parameters and F1 for the light's page. Each
// step waits for the focus, since a key sent earlier would reach the page before. A failed check
// returns from this helper only; the calling test runs on, already marked as failed.
void TestSemaPages::openSettings()
{
    if (m_window->currentPage()->objectName() == QLatin1String("formSemaSettings"))
        return;
    m_window->escapeTo("mainMenu");
    m_window->press(Qt::Key_F6);
    QVERIFY(m_window->waitForPageFocus("raceParametersForm"));
    m_window->press(Qt::Key_F1);
    QVERIFY(m_window->waitForPageFocus("formSemaSettings"));
}

// F1 on the settings page opens the editor for the light's current type, so the type is set before
// the key is pressed. The title check at the end proves that the editor shows the wanted sequence.
void TestSemaPages::openEditor(int type)
{
    light().setSequenceType(0, SemaEnum::SemaSequenceType(type));
    openSettings();
    m_window->press(Qt::Key_F1);
    QVERIFY(m_window->waitForPageFocus("formSemaSequence"));
    QCOMPARE(m_window->currentPage()->property("title").toString(), light().getStringSequenceType(type));
}

// Gives the focus to one row without walking through the list. A row with a "field" property is a
// text row, whose entry has to take the focus; the others take it themselves. The final wait
// compares only the start of the name, because the focused item may be a part of the row with a
// longer name.
void TestSemaPages::focusRow(const QString &id)
{
    QQuickItem *row = m_window->item(qPrintable(QStringLiteral("semaRow_") + id));
    QVERIFY2(row && row->isVisible(), qPrintable(id));
    if (row->property("field").isValid())
        QMetaObject::invokeMethod(row, "focusEntry");
    else
        row->forceActiveFocus();
    DRAVO_TRY_COMPARE(m_window->focusName().startsWith(QStringLiteral("semaRow_") + id), true);
}

// One row for each setting. An empty "typed" means that "key" is pressed "presses" times;
// otherwise the text is typed and ended with Return. "value" is what the light must hold
// afterwards, "title" is the row's caption, and "shown" is the text of its combo box, checked only
// when it is not empty.
void TestSemaPages::eachRowWritesItsProperty_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    const auto keys = [](const char *name, const QString &id, int mode, int key, int presses, const QVariant &value,
                         const QString &title, const QString &shown = QString()) {
        QTest::newRow(name) << id << mode << QString() << key << presses << value << title << shown;
    };
    // Key and presses stay 0 here, as the non-empty text already selects the typing branch.
    const auto typed = [](const char *name, const QString &id, int mode, const QString &text, const QVariant &value,
                          const QString &title) {
        QTest::newRow(name) << id << mode << text << 0 << 0 << value << title << QString();
    };
    // The test sets Manual first, so one step to the right gives Auto and two give Auto Start.
    keys("mode", "sequenceMode", MANUAL, Qt::Key_Right, 1, AUTO, "Sequence mode", "Auto");
    keys("mode auto start", "sequenceMode", MANUAL, Qt::Key_Right, 2, int(SemaEnum::SEQUENCE_MODE_AUTOSTART),
         "Sequence mode", "Auto Start");
    // In the operator's order the up-hill types come before the personal ones.
    keys("sequence", "sequence", MANUAL, Qt::Key_Right, 4, int(SemaEnum::SEMA_SEQUENCE_UPHILL_NO_COUNTDOWN),
         "Sequence", "Up hill no Countdown");
    // Six steps from Alpine ski, two beyond the up-hill type above, so one more type lies between
    // them.
    keys("sequence personal", "sequence", MANUAL, Qt::Key_Right, 6, int(SemaEnum::SEMA_SEQUENCE_PERSONAL_1),
         "Sequence", "Personal 1");
    // Space toggles, so the expected value is the opposite of what the light holds when the row
    // runs. The test resets only the status, the mode and the type; a second row for one of the
    // other properties would start from the value the first one left.
    keys("check false start", "isCheckFalseStart", MANUAL, Qt::Key_Space, 1, true, "Advise false start");
    keys("generate start", "isGenerateStart", MANUAL, Qt::Key_Space, 1, true, "Auto create start");
    keys("skip out of window", "isSkipOutOfWindow", MANUAL, Qt::Key_Space, 1, true, "Skip event if light is off");
    keys("internal sound", "isInternalSound", MANUAL, Qt::Key_Space, 1, false, "Internal sound");
    // Starts out switched on, like the internal sound, so one Space expects false.
    keys("restart", "isRestartWithNextMinute", AUTO, Qt::Key_Space, 1, false, "Restart with next minute");
    keys("off mode", "offMode", MANUAL, Qt::Key_Right, 2, int(SemaEnum::SEMA_OFF_MODE_BLINKING_RED),
         "Visual. with disabled seq.", "Blinking red");
    keys("board", "semaTabType", MANUAL, Qt::Key_Right, 4, int(SemaEnum::TAB_BEEPER_VCRANDLED), "Displayboard type",
         "Crandel LED");
    // Counts on the test switching the status off before each row.
    keys("status", "sequenceStatus", MANUAL, Qt::Key_Space, 1, true, "Active Sequence");
    // 10:30:00 is 37800 s, times 50000 gives 1890000000 ticks.
    typed("start time", "startTime", AUTO, "10:30:00", qlonglong(1890000000), "Start Time");
    // Two minutes are 120 s, or 6000000 ticks.
    typed("repetition", "repetitionTime", AUTO, "00:02:00", qlonglong(6000000), "Repetition Time");
    // The limits are stored as typed, without conversion to ticks. The minus belongs to the
    // caption; the value itself stays positive.
    typed("false start from", "setTimeFalseStart", MANUAL, "150", qlonglong(150), "False start from(0=disabled): -");
    typed("false start to", "legalTimeFalseStart", MANUAL, "80", qlonglong(80), "False start to(0=disabled): +");
}

void TestSemaPages::eachRowWritesItsProperty()
{
    QFETCH(QString, id);
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QVariant, value);
    QFETCH(QString, title);
    QFETCH(QString, shown);

    // Known values before each row: the key presses of the table are counted from Alpine ski and
    // from the given mode.
    light().setSequenceStatus(false);
    light().setSequenceMode(SemaEnum::SemaSequenceMode(mode));
    light().setSequenceType(0, SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
    openSettings();
    // From the second row on the page may still be open, and openSettings then returns at once.
    // The light was changed behind the page's back, so the list is told to read it again.
    QMetaObject::invokeMethod(m_window->item("semaSettingsList"), "refresh");
    focusRow(id);
    QQuickItem *row = m_window->item(qPrintable(QStringLiteral("semaRow_") + id));
    QCOMPARE(row->property("caption").toString(), title);

    if (typed.isEmpty()) {
        for (int n = 0; n < presses; ++n)
            m_window->press(key);
    } else {
        m_window->type(typed);
        m_window->press(Qt::Key_Return);
    }
    // The row ids are also the names of the light's properties, except "sequence", whose type is
    // read from slot 0 by its getter.
    const auto current = [&] {
        return id == QLatin1String("sequence") ? QVariant(int(light().getSequenceType(0)))
                                               : light().property(qPrintable(id));
    };
    // Compared as numbers, so that one column can hold switches, enum values and ticks; true
    // counts as 1. The wait allows for a change that arrives after the key.
    DRAVO_TRY_COMPARE(current().toLongLong(), value.toLongLong());
    if (!shown.isEmpty())
        QCOMPARE(row->property("box").value<QObject *>()->property("displayText").toString(), shown);
}

// A date before today opens a question: F2 takes the date, F3 drops it.
void TestSemaPages::anEarlierStartDateIsAskedAbout()
{
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    openSettings();
    const qint64 yesterday = DateTime::getDate() - DAY;
    // F3 has to come first. It expects that there is still no start date, which would no longer
    // hold once F2 has stored yesterday.
    for (const int answer : {Qt::Key_F3, Qt::Key_F2}) {
        focusRow(QStringLiteral("startDate"));
        bool asked = false;
        // Set up before the Return that opens the box, so that the answer is ready when the
        // question comes.
        m_window->boxes().answerWhenOpen([&](QQuickItem *box) {
            asked = box->property("headerText").toString().startsWith(
                QStringLiteral("The date is earlier than the current date"));
            m_window->press(answer);
        });
        m_window->type(DateTime::displayDate(yesterday));
        m_window->press(Qt::Key_Return);
        // Also keeps "asked" alive until the callback, which holds a reference to it, has run.
        DRAVO_TRY_VERIFY(asked);
        if (answer == Qt::Key_F3)
            QVERIFY(!light().getStartDate().isValid());
        else
            DRAVO_TRY_COMPARE(light().getStartDate().toLongLong(), yesterday);
    }
    // Today is not asked about.
    focusRow(QStringLiteral("startDate"));
    // No answer is prepared this time, so a question would stay open and fail the last check.
    m_window->type(DateTime::displayDate(DateTime::getDate()));
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(light().getStartDate().toLongLong(), DateTime::getDate());
    QVERIFY(!m_window->boxes().openBox());
}

// Enters a step with keys alone and reads it back from the light. Right moves on through sign,
// seconds, colour, sound and false start mark; Space changes the cell, and digits go into the
// seconds.
void TestSemaPages::signAndSecondsAreStoredAsTicks()
{
    light().resetListInterval(SemaEnum::SEMA_SEQUENCE_PERSONAL_1);
    openEditor(SemaEnum::SEMA_SEQUENCE_PERSONAL_1);
    QCOMPARE(rowCount(), 0);
    // Two rows are added so that the untouched first one can show the values a new row starts
    // with.
    m_window->press(Qt::Key_F1);
    m_window->press(Qt::Key_F1);
    DRAVO_TRY_COMPARE(rowCount(), 2);
    // Row 2: "-", 10 s, green, long bip, no false start.
    m_window->press(Qt::Key_Space);
    m_window->press(Qt::Key_Right);
    m_window->press(Qt::Key_1);
    m_window->press(Qt::Key_0);
    m_window->press(Qt::Key_Right);
    // Three steps from off to green, and below three more in the sound column to the long bip.
    for (int n = 0; n < 3; ++n)
        m_window->press(Qt::Key_Space);
    m_window->press(Qt::Key_Right);
    for (int n = 0; n < 3; ++n)
        m_window->press(Qt::Key_Space);
    m_window->press(Qt::Key_Right);
    // One Space sets the mark, which is read back as true below.
    m_window->press(Qt::Key_Space);
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("formSemaSettings"));

    const auto type = SemaEnum::SEMA_SEQUENCE_PERSONAL_1;
    // Minus 10 s times 50000 gives -500000. The first row was not edited and stays at 0; the light
    // counts steps from 0, so the second row has index 1.
    QCOMPARE(light().getListIntervalTime(type), (QVariantList{qlonglong(0), qlonglong(-500000)}));
    QCOMPARE(light().getIntervalColor(1, type), int(SemaEnum::SEMA_COLOR_GREEN));
    QCOMPARE(light().getIntervalSound(1, type), int(SemaEnum::SEMA_SOUND_LONG_BIP));
    QVERIFY(light().getIntervalIsFalseStartWindow(1, type));
    QCOMPARE(light().getIntervalColor(0, type), int(SemaEnum::SEMA_COLOR_OFF));
}

// Copies the rally preset into an empty personal sequence and compares all four lists of the
// light. There is no Escape between the copy and the comparison, so the copy must write to the
// light at once and not only to the rows on display.
void TestSemaPages::copyFromWritesThePresetUnderTheEditedType()
{
    const auto personal = SemaEnum::SEMA_SEQUENCE_PERSONAL_1;
    light().resetListInterval(personal);
    openEditor(personal);
    QString header;
    m_window->boxes().answerWhenOpen([&](QQuickItem *box) {
        header = box->property("headerText").toString();
        // Entry 2 of the list, counted from 0, is the rally.
        BoxDriver::part(box, "comboBox")->setProperty("currentIndex", 2);
        m_window->press(Qt::Key_Return);
    });
    m_window->press(Qt::Key_F1, Qt::AltModifier);
    DRAVO_TRY_COMPARE(rowCount(), 8);
    QCOMPARE(header, QStringLiteral("Copy sequence from"));
    const auto rally = SemaEnum::SEMA_SEQUENCE_RALLY;
    QCOMPARE(light().getListIntervalTime(personal), light().getListIntervalTime(rally));
    QCOMPARE(light().getListIntervalColor(personal), light().getListIntervalColor(rally));
    QCOMPARE(light().getListIntervalSound(personal), light().getListIntervalSound(rally));
    QCOMPARE(light().getListIntervalIsFalseStartWindow(personal), light().getListIntervalIsFalseStartWindow(rally));

    // Cancelled, the copy writes nothing.
    m_window->boxes().answerWhenOpen([&](QQuickItem *) { m_window->press(Qt::Key_Escape); });
    // The light is emptied while the editor is open, so that anything a cancelled copy wrote would
    // show up as a list that is not empty.
    light().resetListInterval(personal);
    m_window->press(Qt::Key_F1, Qt::AltModifier);
    DRAVO_TRY_VERIFY(!m_window->boxes().openBox());
    QVERIFY(light().getListIntervalTime(personal).isEmpty());
    // F5 leaves without saving; Escape would store the rows still on display into the emptied
    // sequence.
    m_window->press(Qt::Key_F5);
    QVERIFY(m_window->waitForPage("formSemaSettings"));
}

// Saving fewer rows than before must not leave old steps behind them. Nine steps less three make
// six, and the light must then hold exactly those.
void TestSemaPages::aShortenedSequenceEndsAtItsLastRow()
{
    const auto alpine = SemaEnum::SEMA_SEQUENCE_ALPINE_SKI;
    light().configurationAlpineSki(alpine);
    const QVariantList before = light().getListIntervalTime(alpine);
    QCOMPARE(before.size(), 9);
    openEditor(alpine);
    for (int n = 0; n < 3; ++n)
        m_window->press(Qt::Key_F3);
    DRAVO_TRY_COMPARE(rowCount(), 6);
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("formSemaSettings"));
    // F3 took the rows from the front, so what is left are the former steps 4 to 9.
    QCOMPARE(light().getListIntervalTime(alpine), before.mid(3));

    // Quit Without Save leaves the steps as they were.
    openEditor(alpine);
    m_window->press(Qt::Key_F3);
    m_window->press(Qt::Key_F5);
    QVERIFY(m_window->waitForPage("formSemaSettings"));
    QCOMPARE(light().getListIntervalTime(alpine).size(), 6);
    // The light is shared with the other tests, so the preset is put back. It is emptied first, so
    // that nothing of the shortened sequence remains.
    light().resetListInterval(alpine);
    light().configurationAlpineSki(alpine);
}

void TestSemaPages::resetToDefaultAsksFirst()
{
    const auto nordic = SemaEnum::SEMA_SEQUENCE_NORDIC_SKI;
    light().resetListInterval(nordic);
    // A single step makes the two outcomes easy to tell apart: one row when the reset is refused,
    // nine when it is carried out.
    light().setIntervalTime(0, nordic, -SECOND);
    openEditor(nordic);
    QCOMPARE(rowCount(), 1);
    // Refused first and confirmed second; the other way round, the refusal would find the nine
    // default rows already there.
    for (const int answer : {Qt::Key_F3, Qt::Key_F2}) {
        QString header;
        m_window->boxes().answerWhenOpen([&](QQuickItem *box) {
            header = box->property("headerText").toString();
            m_window->press(answer);
        });
        m_window->press(Qt::Key_F4);
        DRAVO_TRY_VERIFY(header.startsWith(QStringLiteral("Reset this sequence to default")));
        DRAVO_TRY_COMPARE(rowCount(), answer == Qt::Key_F2 ? 9 : 1);
    }
    // Read before the editor is left, so the reset has reached the light itself. The eighth
    // default step lies at 3 s, or 150000 ticks.
    QCOMPARE(light().getIntervalTime(7, nordic), 3 * SECOND);
    m_window->press(Qt::Key_F5);
    QVERIFY(m_window->waitForPage("formSemaSettings"));
}

// Export to file and Import from file choose their file on the import and
// export page: the export writes the start clock's file, the import puts a
// file's steps in place of the rows (stored with them on Escape).
void TestSemaPages::exportAndImportGoThroughTheFilePage()
{
    const auto rally = SemaEnum::SEMA_SEQUENCE_RALLY;
    openEditor(rally);
    QTemporaryDir folder;
    // Given without an extension; the export adds ".json" itself.
    const QString path = folder.filePath(QStringLiteral("rally"));
    QSignalSpy infos(&m_open->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    // Serves export and import alike, as both use the same page: Tab goes to the path entry, the
    // text is set directly, and Return confirms and leads back to the editor. The page must
    // already have been asked for with its key.
    const auto choose = [&](const QString &file) {
        QVERIFY(m_window->waitForPageFocus("importExportPage"));
        m_window->press(Qt::Key_Tab);
        QQuickItem *field = m_window->item("importExportPathEntry");
        DRAVO_TRY_VERIFY(field && field->hasActiveFocus());
        field->setProperty("text", file);
        m_window->press(Qt::Key_Return);
        QVERIFY(m_window->waitForPageFocus("formSemaSequence"));
    };
    m_window->press(Qt::Key_F2, Qt::AltModifier);
    QVERIFY(m_window->waitForPageFocus("importExportPage"));
    QCOMPARE(m_window->currentPage()->property("title").toString(), QStringLiteral("Export File"));
    m_window->grab(QStringLiteral("device_sequenceExport"));
    choose(path);
    DRAVO_TRY_VERIFY(QFile::exists(path + QStringLiteral(".json")));

    // The expected file is made from the light's own steps through the device's saveSequence and
    // then compared byte by byte. The file holds whole seconds, so the ticks are divided: -500000
    // becomes -10.
    QVariantList steps;
    const QVariantList times = light().getListIntervalTime(rally);
    for (int n = 0; n < times.size(); ++n)
        steps << QVariantMap{{"time", times.at(n).toLongLong() / SECOND},
                             {"color", light().getIntervalColor(n, rally)},
                             {"sound", light().getIntervalSound(n, rally)},
                             {"isFalseStartWindow", light().getIntervalIsFalseStartWindow(n, rally)}};
    const QString expected = folder.filePath(QStringLiteral("expected.json"));
    QVERIFY(m_open->app().tavixDevice()->saveSequence(light().getIdSequenceType(rally),
                                                      light().getStringSequenceType(rally), steps, expected));
    QCOMPARE(readAll(path + QStringLiteral(".json")), readAll(expected));
    DRAVO_TRY_VERIFY(!infos.isEmpty());
    // The notice says where the file went.
    QCOMPARE(infos.last().at(0).toString(), QStringLiteral("Export file done: %1.json").arg(path));
    // The third argument of the message is its colour, green for success and red for a failure.
    QCOMPARE(infos.last().at(2).toString(), QStringLiteral("#007743"));

    // A folder that does not exist: the red text.
    m_window->press(Qt::Key_F2, Qt::AltModifier);
    // The temporary folder has no "missing" subfolder, so the file cannot be created.
    choose(folder.filePath(QStringLiteral("missing/rally")));
    DRAVO_TRY_COMPARE(infos.last().at(0).toString(), QStringLiteral("Error to export file"));
    QCOMPARE(infos.last().at(2).toString(), QStringLiteral("#d12f2f"));

    // The file exported from the rally into the first personal sequence.
    m_window->press(Qt::Key_F5);
    QVERIFY(m_window->waitForPage("formSemaSettings"));
    const auto personal = SemaEnum::SEMA_SEQUENCE_PERSONAL_1;
    // Emptied first, so that the rows can only come from the file.
    light().resetListInterval(personal);
    openEditor(personal);
    QCOMPARE(rowCount(), 0);
    m_window->press(Qt::Key_F3, Qt::AltModifier);
    QVERIFY(m_window->waitForPageFocus("importExportPage"));
    QCOMPARE(m_window->currentPage()->property("title").toString(), QStringLiteral("Import File"));
    // The import gets the full file name, with the extension that the export added.
    choose(path + QStringLiteral(".json"));
    DRAVO_TRY_COMPARE(rowCount(), times.size());
    QCOMPARE(infos.last().at(0).toString(), QStringLiteral("Import file done"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("formSemaSettings"));
    // Checked after Escape, since the import fills only the rows and leaving the editor stores
    // them.
    QCOMPARE(light().getListIntervalTime(personal), times);
    for (int n = 0; n < times.size(); ++n) {
        QCOMPARE(light().getIntervalColor(n, personal), light().getIntervalColor(n, rally));
        QCOMPARE(light().getIntervalSound(n, personal), light().getIntervalSound(n, rally));
    }

    // A file that is no sequence: the rows stay.
    openEditor(personal);
    m_window->press(Qt::Key_F3, Qt::AltModifier);
    choose(folder.filePath(QStringLiteral("missing.json")));
    DRAVO_TRY_COMPARE(infos.last().at(0).toString(), QStringLiteral("Error to import file"));
    QCOMPARE(rowCount(), times.size());
    m_window->press(Qt::Key_F5);
    QVERIFY(m_window->waitForPage("formSemaSettings"));
}

void TestSemaPages::falseStartPageWritesTheLimits()
{
    m_window->escapeTo("mainMenu");
    m_window->press(Qt::Key_F6);
    QVERIFY(m_window->waitForPageFocus("raceParametersForm"));
    m_window->press(Qt::Key_F3);
    QVERIFY(m_window->waitForPageFocus("formFalseStartSettings"));
    // A single-start race has one track.
    QVERIFY(!m_window->item("falseStartRow_logicalChannelBlueFalseStart")->isVisible());
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("falseStartRow_setTimeFalseStartEntry"));
    m_window->type(QStringLiteral("250"));
    m_window->press(Qt::Key_Return);
    // Two rows down, past the second limit, to the channel's entry.
    m_window->press(Qt::Key_Down);
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("falseStartRow_logicalChannelFalseStartEntry"));
    m_window->type(QStringLiteral("3"));
    m_window->press(Qt::Key_Return);
    // The light has the values as soon as they are entered; the race file is looked at only after
    // the page has been left.
    DRAVO_TRY_COMPARE(light().getSetTimeFalseStart(), qlonglong(250));
    DRAVO_TRY_COMPARE(light().getLogicalChannelFalseStart(), 3u);
    // Left, the page has saved them with the race.
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("raceParametersForm"));
    // In the race file the parameters have names of their own, different from the row ids on the
    // page.
    QCOMPARE(stored(QStringLiteral("SemaSetTimeFalseStart")).toLongLong(), 250);
    QCOMPARE(stored(QStringLiteral("SemaLogicalFalseStart")).toLongLong(), 3);
}

template struct DravoTest::Registration<TestSemaPages>;

#include "tst_semapages.moc"
