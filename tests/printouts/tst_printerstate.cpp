// The printer object: its meta-object as QML sees it, the status switches
// with their info-bar messages, the stored print switches, the race binding
// and the model cache that follows the Application's resetModels.

#include "testmain.h"

#include "appfixture.h"
#include "logcapture.h"

#include "app/application.h"
#include "devices/clima.h"
#include "app/infobarmessage.h"
#include "links/modem.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// One expected entry of the Printer's property table. The three strings are compared with what
// QMetaProperty reports, so type and notify have to be spelled the way moc records them, the
// notify signal with its parentheses.
struct PropertyRow
{
    const char *name;
    const char *type;
    const char *notify;
};

// The rows stand in the order in which Printer declares its properties, since the test pairs them
// by index. A property added in the middle of the class needs its row at the same place here, or
// the rows after it fail too.
const PropertyRow PRINTER_PROPERTIES[] = {
    {"isEnabled", "bool", "isEnabledChanged()"},
    {"isOutOfPaper", "bool", "isOutOfPaperChanged()"},
    {"isHeadUp", "bool", "isHeadUpChanged()"},
    {"isTempError", "bool", "isTempErrorChanged()"},
    {"isHwError", "bool", "isHwErrorChanged()"},
    {"isPrintCrono", "bool", ""},
    {"isNamePrintoutEnabled", "bool", ""},
    {"isNationPrintoutEnabled", "bool", ""},
    {"isReducedPrintout", "bool", ""},
    {"isTotalPrintingEnabled", "bool", ""},
    {"sendPrintoutToSerial", "int", ""},
    {"isPrintGap", "bool", "isPrintGapChanged()"},
    {"isPrintConfiguration", "bool", "isPrintConfigurationChanged()"},
    {"isPrintLogo", "bool", "isPrintLogoChanged()"},
};

// Lists the methods of one kind as "return type, space, normalized signature", for example "void
// newText(QString,bool)". The order is that of the meta-object, so the lists compared with it
// depend on the declaration order.
QStringList methodsOf(const QMetaObject &meta, QMetaMethod::MethodType type)
{
    QStringList methods;
    // Starting at methodOffset() leaves out what QObject brings along, such as deleteLater() and
    // destroyed().
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == type)
            methods << QString::fromLatin1(QByteArray(method.typeName()) + ' ' + method.methodSignature());
    }
    return methods;
}

// The six options a race resets and the three it keeps, all set away from
// their initial values.
void setEveryOption(Printer &printer)
{
    // The members are written directly, past the setters. The values matter only in being
    // different from what setRunningRace() leaves behind, so that a reset which did not happen
    // shows.
    printer.isPrintCrono = false;
    printer.isNamePrintoutEnabled = true;
    printer.isNationPrintoutEnabled = true;
    printer.isReducedPrintout = true;
    printer.isTotalPrintingEnabled = false;
    // Any number except 0 would do, because the reset is expected to give 0.
    printer.sendPrintoutToSerial = 31;
    printer.isPrintGap = false;
    printer.isPrintConfiguration = false;
    printer.isPrintLogo = false;
}

} // namespace

// One AppFixture serves the whole run, while the tests that need a Printer make their own. What
// could pass from one test to the next is therefore mainly the stored settings, which cleanup()
// takes back.
class TestPrinterState : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls the next three by name: the first once before the tests, the second once after
    // them, and cleanup() after each test function and each of its data rows, also when it failed.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void metaObjectIsTheOneQmlSees();
    void statusSwitchesReportTheChangeToTrue_data();
    void statusSwitchesReportTheChangeToTrue();
    void optionsWrittenFromQmlAnnounceOnlyTheGap();
    void setRunningRaceResetsTheRaceOptions_data();
    void setRunningRaceResetsTheRaceOptions();
    void initReadsTheStoredSwitchesSilently_data();
    void initReadsTheStoredSwitchesSilently();
    void printSwitchesAreStored();
    void modelCacheFollowsResetModels();

private:
    // Valid only between initTestCase() and cleanupTestCase(), as the pointer is null outside
    // them.
    Application &app() { return m_fixture->app(); }
    std::unique_ptr<AppTest::AppFixture> m_fixture;
};

void TestPrinterState::initTestCase()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    // The Application makes its devices, the weather object among them.
    m_fixture->init();
}

void TestPrinterState::cleanupTestCase()
{
    m_fixture.reset();
}

void TestPrinterState::cleanup()
{
    // An invalid QVariant is also what the "absent" data row stores. Without these two lines the
    // false values left by printSwitchesAreStored() would be there for the tests that run later.
    AppTest::storeValue(QStringLiteral("IsPrintConfiguration"), QVariant());
    AppTest::storeValue(QStringLiteral("IsPrintLogo"), QVariant());
}

void TestPrinterState::metaObjectIsTheOneQmlSees()
{
    // The static meta-object needs no Printer instance, and its class name carries the full
    // namespace.
    const QMetaObject &meta = Printer::staticMetaObject;
    QCOMPARE(meta.className(), "Wenlo::Vek3::UI::Printer");

    // Compared before the loop on purpose: a failing QCOMPARE leaves the function, so the loop
    // never asks for an index that only one of the two sides has.
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), int(std::size(PRINTER_PROPERTIES)));
    for (int i = 0; i < int(std::size(PRINTER_PROPERTIES)); ++i) {
        // propertyOffset() skips the inherited objectName, so row 0 meets the first property
        // Printer declares itself.
        const QMetaProperty property = meta.property(meta.propertyOffset() + i);
        const PropertyRow &row = PRINTER_PROPERTIES[i];
        QCOMPARE(property.name(), row.name);
        QCOMPARE(property.typeName(), row.type);
        // The row's name is the failure text, because a bare QVERIFY would not tell which property
        // is read-only.
        QVERIFY2(property.isWritable(), row.name);
        // For a property without a notify signal Qt returns an invalid QMetaMethod, whose
        // signature is empty, so such properties go through the same comparison.
        QCOMPARE(property.notifySignal().methodSignature(), QByteArray(row.notify));
    }

    // Signatures are compared as text, so a changed parameter type, a changed order or a new
    // signal fails here. Types appear as written in the declaration, hence EntityPtr<Event>
    // without its namespace.
    QCOMPARE(methodsOf(meta, QMetaMethod::Signal),
             (QStringList{"void newText(QString,bool)", "void signalStartTimerPaperBack()", "void isEnabledChanged()",
                          "void isOutOfPaperChanged()", "void isHeadUpChanged()", "void isTempErrorChanged()",
                          "void isHwErrorChanged()", "void isPrintConfigurationChanged()", "void isPrintLogoChanged()",
                          "void isPrintGapChanged()", "void eventPrinted(EntityPtr<Event>,int)",
                          "void runResultPrinted(int,int)", "void bibNumberLinePrinted(int,int)",
                          "void timeResultPrinted(int,int,qlonglong)"}));
    QCOMPARE(methodsOf(meta, QMetaMethod::Slot),
             (QStringList{"void timerPaperBackTick()", "void startTimerPaperBack()"}));
    // These are the Q_INVOKABLE methods, which Qt reports as Method rather than Slot. Moc lists a
    // method once more for each default argument, the full form first, so taking a default value
    // away also removes an entry from this list.
    QCOMPARE(methodsOf(meta, QMetaMethod::Method),
             (QStringList{"void printText(uint,uint,QString,bool)",
                          "void printText(uint,uint,QString)",
                          "void printLineFeed(uint)",
                          "void printForward()",
                          "void printBackward()",
                          "void stopPrinting()",
                          "void printGroups()",
                          "void printSpeedBases(bool)",
                          "void printGlobalConfiguration()",
                          "void printConfigSoftwarePseg()",
                          "void printRunForTotalTime()",
                          "void printEnableNamePrintout()",
                          "void printAllSpeedBases()",
                          "void printConfigDisplayboard()",
                          "void printTotalTimesShowMode()",
                          "void printAutostart()",
                          "void printMainLines()",
                          "void printReleaseVersion()",
                          "void printRanking(QObject*,QString,bool)",
                          "void printStartingList(QObject*,bool)",
                          "void printEvents(QObject*,QString,bool,int)",
                          "void printEventsNumbers(QObject*,QString,int)",
                          "void printLastEventsWithTimeLimits(int,QString,QString,QString,QString)",
                          "void printSync(uint,qlonglong,QString)",
                          "void printSync(uint,qlonglong)",
                          "void printSync(uint,QString,QString)",
                          "bool printTestSync(uint,qlonglong)",
                          "void printTimePrecision()",
                          "void printRaceStatistics(uint,uint,bool)",
                          "void printRaceStatistics(uint,uint)",
                          "void printRaceStatistics(uint)",
                          "void printReferenceTimes()"}));
}

// The setter column is not called; it is the name the log line is expected to begin with. The last
// column marks the two switches that log even when the value written is the one they already have.
void TestPrinterState::statusSwitchesReportTheChangeToTrue_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("logsUnchangedValue");

    QTest::newRow("isEnabled") << "isEnabled" << "setIsEnabled" << QString() << false;
    QTest::newRow("isOutOfPaper") << "isOutOfPaper" << "setIsOutOfPaper" << "Printer is out of paper" << false;
    QTest::newRow("isHeadUp") << "isHeadUp" << "setIsHeadUp" << "Printer has head up" << false;
    QTest::newRow("isTempError") << "isTempError" << "setIsTempError" << "Printer temperature error" << true;
    QTest::newRow("isHwError") << "isHwError" << "setIsHwError" << "Printer hardware error" << true;
}

void TestPrinterState::statusSwitchesReportTheChangeToTrue()
{
    QFETCH(QString, property);
    QFETCH(QString, setter);
    QFETCH(QString, message);
    QFETCH(bool, logsUnchangedValue);

    Printer printer;
    const QByteArray name = property.toLatin1();
    const bool initial = printer.property(name).toBool();
    // The property is looked up by name, so that one test body can watch the notify signal of
    // whichever switch the row names.
    const QMetaProperty meta = printer.metaObject()->property(printer.metaObject()->indexOfProperty(name));
    QSignalSpy changed(&printer, meta.notifySignal());
    // The info bar belongs to the shared Application. The spy is made anew for each row and so
    // counts only the messages of this row's printer.
    QSignalSpy notices(&app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    // Builds the expected debug line from the setter's name and both values, for example
    // "setIsHeadUp false true", and counts how often it was captured.
    const auto logLines = [&setter](bool from, bool to) {
        return DravoTest::LogCapture::count(QtDebugMsg, QStringLiteral("%1 %2 %3")
                                                            .arg(setter, QLatin1String(from ? "true" : "false"),
                                                                 QLatin1String(to ? "true" : "false")));
    };
    // Capturing starts after the printer was constructed, so the counts cover only the writes
    // below.
    DravoTest::LogCapture log;

    // The current value changes nothing (the two error switches log it).
    QVERIFY(printer.setProperty(name, initial));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(logLines(initial, initial), logsUnchangedValue ? 1 : 0);

    // isEnabled starts true: switch it off first, silently.
    if (initial) {
        // For isEnabled this write is the first true to false change. The spy is cleared after it,
        // so the signal counts below are the same for all rows, but the log is not cleared, which
        // matters for the last check.
        QVERIFY(printer.setProperty(name, false));
        QCOMPARE(changed.count(), 1);
        changed.clear();
    }
    QVERIFY(printer.setProperty(name, true));
    QCOMPARE(printer.property(name).toBool(), true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(logLines(false, true), 1);
    if (message.isEmpty()) {
        QCOMPARE(notices.count(), 0);
    } else {
        QCOMPARE(notices.count(), 1);
        // The arguments of the signal are compared as a whole: the row's text, the number and the
        // colour string.
        QCOMPARE(notices.at(0), (QVariantList{message, 1500, QStringLiteral("#d12f2f")}));
    }

    // Back to false: announced, no message.
    notices.clear();
    QVERIFY(printer.setProperty(name, false));
    // Two signals since the spy was last empty: one for the change to true and one for the change
    // back.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(notices.count(), 0);
    // isEnabled went from true to false twice, once in the preparation and once just now, so its
    // line is there 2 times. The other switches started false and made that change once.
    QCOMPARE(logLines(true, false), initial ? 2 : 1);
}

void TestPrinterState::optionsWrittenFromQmlAnnounceOnlyTheGap()
{
    Printer printer;
    QSignalSpy gapChanged(&printer, &Printer::isPrintGapChanged);

    // setProperty() goes through the meta-object, as a write from QML does, and returns true only
    // when the property exists and took the value.
    QVERIFY(printer.setProperty("isReducedPrintout", true));
    QVERIFY(printer.setProperty("sendPrintoutToSerial", 8));
    QCOMPARE(printer.isReducedPrintout.load(), true);
    QCOMPARE(printer.sendPrintoutToSerial, 8);

    // Writing true to a new printer emits nothing and the false after it emits once: the signal
    // reports a change of the value, not each write.
    QVERIFY(printer.setProperty("isPrintGap", true));
    QCOMPARE(gapChanged.count(), 0);
    QVERIFY(printer.setProperty("isPrintGap", false));
    QCOMPARE(printer.isPrintGap.load(), false);
    QCOMPARE(gapChanged.count(), 1);
}

void TestPrinterState::setRunningRaceResetsTheRaceOptions_data()
{
    // Binding no race must reset the options just as binding one does, so both rows share every
    // expectation except the pointer.
    QTest::addColumn<bool>("bind");
    QTest::newRow("a race") << true;
    QTest::newRow("no race") << false;
}

void TestPrinterState::setRunningRaceResetsTheRaceOptions()
{
    QFETCH(bool, bind);

    Printer printer;
    RunningRace race(nullptr, {}, true);
    setEveryOption(printer);
    // The spies are made after setEveryOption(), so they can only count what setRunningRace()
    // emits.
    QSignalSpy gapChanged(&printer, &Printer::isPrintGapChanged);
    QSignalSpy configurationChanged(&printer, &Printer::isPrintConfigurationChanged);
    QSignalSpy logoChanged(&printer, &Printer::isPrintLogoChanged);

    printer.setRunningRace(bind ? &race : nullptr);

    QCOMPARE(printer.runningRace.load(), bind ? &race : nullptr);
    // Each of these six was set to the opposite or to another value before, so the checks hold
    // only if the call really wrote them.
    QCOMPARE(printer.isNamePrintoutEnabled.load(), false);
    QCOMPARE(printer.isNationPrintoutEnabled.load(), false);
    QCOMPARE(printer.isReducedPrintout.load(), false);
    QCOMPARE(printer.isTotalPrintingEnabled.load(), true);
    QCOMPARE(printer.sendPrintoutToSerial, 0);
    QCOMPARE(printer.isPrintGap.load(), true);
    // Kept: the race's parameters set isPrintCrono; the other two are the operator's.
    QCOMPARE(printer.isPrintCrono.load(), false);
    QCOMPARE(printer.isPrintConfiguration.load(), false);
    QCOMPARE(printer.isPrintLogo.load(), false);
    // The reset is silent: isPrintGap went from false back to true, yet its signal was not
    // emitted. Counts cannot be negative, so a sum of 0 means 0 for each of the three.
    QCOMPARE(gapChanged.count() + configurationChanged.count() + logoChanged.count(), 0);
}

void TestPrinterState::initReadsTheStoredSwitchesSilently_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("expected");

    // With nothing stored both switches come up true; only a stored false turns them off.
    QTest::newRow("absent") << QVariant() << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("true") << QVariant(true) << true;
}

void TestPrinterState::initReadsTheStoredSwitchesSilently()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, expected);

    // Both keys get the same value, and they get it before the printer exists, so it is in place
    // whenever the printer opens its settings.
    AppTest::storeValue(QStringLiteral("IsPrintConfiguration"), stored);
    AppTest::storeValue(QStringLiteral("IsPrintLogo"), stored);
    Printer printer;
    // Connected before init(), as the point is that loading the values emits nothing, not even in
    // the "false" row.
    QSignalSpy configurationChanged(&printer, &Printer::isPrintConfigurationChanged);
    QSignalSpy logoChanged(&printer, &Printer::isPrintLogoChanged);

    printer.init();

    QCOMPARE(printer.isPrintConfiguration.load(), expected);
    QCOMPARE(printer.isPrintLogo.load(), expected);
    QCOMPARE(configurationChanged.count(), 0);
    QCOMPARE(logoChanged.count(), 0);
}

void TestPrinterState::printSwitchesAreStored()
{
    Printer printer;
    QSignalSpy configurationChanged(&printer, &Printer::isPrintConfigurationChanged);
    QSignalSpy logoChanged(&printer, &Printer::isPrintLogoChanged);

    // A new printer has both switches on even without init(), so setting them to true is no change
    // and stays silent.
    printer.setIsPrintConfiguration(true);
    printer.setIsPrintLogo(true);
    QCOMPARE(configurationChanged.count() + logoChanged.count(), 0);

    // One switch is written through the meta-object and the other through its C++ setter; both
    // ways have to announce and store the value.
    QVERIFY(printer.setProperty("isPrintConfiguration", false));
    printer.setIsPrintLogo(false);
    // QSettings may hold changes back until the event loop runs. sync() writes them out now,
    // before the stored values are read.
    printer.settings.sync();
    QCOMPARE(configurationChanged.count(), 1);
    QCOMPARE(logoChanged.count(), 1);
    QCOMPARE(AppTest::storedValue(QStringLiteral("IsPrintConfiguration")).toBool(), false);
    QCOMPARE(AppTest::storedValue(QStringLiteral("IsPrintLogo")).toBool(), false);

    // Another printer of a later run starts from them.
    Printer later;
    // This also tells a stored false from a missing key. A missing key converts to false in the
    // two checks above, but init() would turn it into true.
    later.init();
    QCOMPARE(later.isPrintConfiguration.load(), false);
    QCOMPARE(later.isPrintLogo.load(), false);
}

void TestPrinterState::modelCacheFollowsResetModels()
{
    // This printer is given the Application, whose resetModels signal refreshes the cached
    // pointers examined below.
    Printer printer(&app());
    RunningRace race(nullptr, {}, true);
    EventsListModelEx events{nullptr};
    // The groups model takes a function that supplies its groups; here it returns an empty list.
    GroupsListModelEx groups(nullptr, [] { return Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Group>(); });
    // Two separate ranking models make it visible which of them the printer caches.
    RankingsListModelEx realTimeRanking;
    RankingsListModelEx ranking;
    Modem modem;
    race.eventsModel = &events;
    race.groupsModel = &groups;
    race.realTimeRankingModel = &realTimeRanking;
    race.rankingModel = &ranking;
    race.modem = &modem;
    // Without this check the comparisons with app().clima() would also pass with null on both
    // sides.
    QVERIFY(app().clima());

    // Opening: bound first, then the models made and announced.
    printer.setRunningRace(&race);
    // Binding the race alone does not fill the cache; only the signal does.
    QCOMPARE(printer.eventsModel.load(), nullptr);
    emit app().resetModels();
    QCOMPARE(printer.eventsModel.load(), &events);
    QCOMPARE(printer.groupsModel.load(), &groups);
    // The printer's rankingModel is taken from the race's realTimeRankingModel, not from the
    // race's member of the same name.
    QCOMPARE(printer.rankingModel.load(), &realTimeRanking);
    QCOMPARE(printer.modem.load(), &modem);
    QCOMPARE(printer.clima.load(), app().clima());

    // Closing: the race lets its models and modem go, announces, unbinds.
    race.eventsModel = nullptr;
    race.groupsModel = nullptr;
    // The race's rankingModel stays set, and the cached pointer must become null all the same, as
    // it follows this member.
    race.realTimeRankingModel = nullptr;
    race.modem = nullptr;
    // The race is still bound here, so the printer takes over the null pointers the race now
    // holds.
    emit app().resetModels();
    printer.setRunningRace(nullptr);
    QCOMPARE(printer.eventsModel.load(), nullptr);
    QCOMPARE(printer.groupsModel.load(), nullptr);
    QCOMPARE(printer.rankingModel.load(), nullptr);
    QCOMPARE(printer.modem.load(), nullptr);
    // The weather object comes from the Application and not from the race, so closing a race
    // leaves it in place.
    QCOMPARE(printer.clima.load(), app().clima());

    // With no race bound the race's models are dropped, the weather object stays.
    race.eventsModel = &events;
    race.modem = &modem;
    printer.setRunningRace(&race);
    emit app().resetModels();
    QCOMPARE(printer.eventsModel.load(), &events);
    // The race keeps its eventsModel and modem this time. That the next signal still clears the
    // cache shows that the printer reads them through the bound race only.
    printer.setRunningRace(nullptr);
    emit app().resetModels();
    QCOMPARE(printer.eventsModel.load(), nullptr);
    QCOMPARE(printer.modem.load(), nullptr);
    QCOMPARE(printer.clima.load(), app().clima());
}

// An explicit instantiation defines the template's members for this class, static ones included,
// although no object of it is named here.
template struct DravoTest::Registration<TestPrinterState>;

#include "tst_printerstate.moc"
