#pragma once
// The text printer: a roll 24 characters wide. Every printout leaves the
// printer as a sequence of pieces, each emitted as newText(text, largeLF);
// the printout form of the main window shows them. A piece may be part of a
// line: a line ends inside a piece ("\r\n") or with the two pieces "\r" and
// "\n" of mode 0, the large line feed. largeLF is true exactly for mode 0;
// the attribute changes nothing.
//
// Texts that come from data (names, infos, times, dates) are emitted
// literally (printText); printf-style formats (printFormattedText) are the
// printouts' own or translations that passed checkedFormat, and every
// argument is cast to the width of its conversion.
//
// Thread rules: one printer for the whole run, living on the GUI thread.
// - Any thread prints; newText is emitted on the printing thread, so the form
//   receives it queued, in the order of emission.
// - mutex is recursive: every emission takes it; a printout that must stay
//   together holds it from its first piece to its last.
// - isEnabled, the options the printouts read, the bound race and the
//   cached models are atomic: QML and the race write them on the GUI thread
//   while printing threads read them. The status flags other than isEnabled
//   are the GUI thread's.
// - The status and settings setters, init, setRunningRace, the model cache and
//   the paper-back timer run on the GUI thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QFuture>
#include <QObject>
#include <QRecursiveMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Application;
class Clima;
class EventsListModelEx;
class GroupsListModelEx;
class Modem;
class RankingsListModelEx;
class RunningRace;
struct BibLineText;
struct Result;
struct RunResultBlock;

class Printer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled MEMBER isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool isOutOfPaper MEMBER isOutOfPaper WRITE setIsOutOfPaper NOTIFY isOutOfPaperChanged)
    Q_PROPERTY(bool isHeadUp MEMBER isHeadUp WRITE setIsHeadUp NOTIFY isHeadUpChanged)
    Q_PROPERTY(bool isTempError MEMBER isTempError WRITE setIsTempError NOTIFY isTempErrorChanged)
    Q_PROPERTY(bool isHwError MEMBER isHwError WRITE setIsHwError NOTIFY isHwErrorChanged)
    Q_PROPERTY(bool isPrintCrono MEMBER isPrintCrono)
    Q_PROPERTY(bool isNamePrintoutEnabled MEMBER isNamePrintoutEnabled)
    Q_PROPERTY(bool isNationPrintoutEnabled MEMBER isNationPrintoutEnabled)
    Q_PROPERTY(bool isReducedPrintout MEMBER isReducedPrintout)
    Q_PROPERTY(bool isTotalPrintingEnabled MEMBER isTotalPrintingEnabled)
    Q_PROPERTY(int sendPrintoutToSerial MEMBER sendPrintoutToSerial)
    Q_PROPERTY(bool isPrintGap MEMBER isPrintGap NOTIFY isPrintGapChanged)
    Q_PROPERTY(bool isPrintConfiguration MEMBER isPrintConfiguration WRITE setIsPrintConfiguration NOTIFY
                   isPrintConfigurationChanged)
    Q_PROPERTY(bool isPrintLogo MEMBER isPrintLogo WRITE setIsPrintLogo NOTIFY isPrintLogoChanged)

public:
    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;

    // A translatable printf format and its disambiguation, as
    // QT_TRANSLATE_NOOP3 writes them in the context "Wenlo::Vek3::UI::Printer".
    struct FormatText
    {
        const char *source;
        const char *disambiguation;
    };

    // Under an Application, follows its resetModels (the model cache).
    explicit Printer(QObject *parent = nullptr);
    ~Printer() override;

    // Once, when the Application starts the devices: the paper-back timer and
    // the stored "IsPrintConfiguration" and "IsPrintLogo" (no change signals).
    void init();
    // Binds the open race (null unbinds) and resets the six options that
    // belong to a race; isPrintCrono, isPrintConfiguration and isPrintLogo
    // stay. No change signals.
    void setRunningRace(RunningRace *race);

    // --- line output
    // Emits text unchanged ("%" included); nothing while disabled.
    Q_INVOKABLE void printText(uint mode, uint attribute, const QString &text, bool isUseUtf8 = false);
    // printf-style ("%s" takes UTF-8); the text is built even while disabled.
    void printFormattedText(uint mode, uint attribute, const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(4, 5);
    // The large line feed: numberOfLines times "\r", then "\n", all mode 0.
    Q_INVOKABLE void printLineFeed(uint numberOfLines);
    // count times "\r\n" with the normal line feed.
    void printEmptyLines(uint count);
    // The device's paper keys and the reference-time printout: nothing to do here.
    Q_INVOKABLE void printForward();
    Q_INVOKABLE void printBackward();
    Q_INVOKABLE void stopPrinting();

    // --- printouts (meta-object order). Short printouts: printGroups (the
    // start groups with their bib ranges, kept together; a failure to read
    // the groups is reported and prints nothing), printConfigDisplayboard,
    // printAutostart, printMainLines (nothing without a bound race),
    // printReleaseVersion and the printSync records (kept together);
    // printGlobalConfiguration and the program sections;
    // printSpeedBases (radio or average, kept together) and
    // printAllSpeedBases (speedbasesprintout.cpp).
    Q_INVOKABLE void printGroups();
    Q_INVOKABLE void printSpeedBases(bool printRadioSpeed);
    Q_INVOKABLE void printGlobalConfiguration();
    Q_INVOKABLE void printConfigSoftwarePseg();
    Q_INVOKABLE void printRunForTotalTime();
    Q_INVOKABLE void printEnableNamePrintout();
    Q_INVOKABLE void printAllSpeedBases();
    Q_INVOKABLE void printConfigDisplayboard();
    Q_INVOKABLE void printTotalTimesShowMode();
    Q_INVOKABLE void printAutostart();
    Q_INVOKABLE void printMainLines();
    Q_INVOKABLE void printReleaseVersion();
    Q_INVOKABLE void printRanking(QObject *objRankingProxyModel, const QString &headerMessage, bool printALlLaps);
    Q_INVOKABLE void printStartingList(QObject *objStartingListProxyModel, bool printGap);
    Q_INVOKABLE void printEvents(QObject *objEventsProxyModel, const QString &title, bool reducedPrintout, int run);
    Q_INVOKABLE void printEventsNumbers(QObject *objEventsProxyModel, const QString &title, int run);
    Q_INVOKABLE void printLastEventsWithTimeLimits(int count, const QString &fromTimeString,
                                                   const QString &fromDateString, const QString &toTimeString,
                                                   const QString &toDateString);
    Q_INVOKABLE void printSync(uint physicalChannel, qlonglong time, const QString &text = QString());
    Q_INVOKABLE void printSync(uint physicalChannel, const QString &time, const QString &date);
    Q_INVOKABLE bool printTestSync(uint physicalChannel, qlonglong time);

    // --- the program sections of the configuration printout
    // (programsections.cpp); each prints nothing without a race of its
    // program. The program prints the section itself
    // (TimingProgram::printConfigurationSection).
    void printConfigSimpleStopwatch();
    void printConfigParallelSlalom();
    void printConfigDualTimer();
    void printConfigPcOnline();
    void printConfigTrainingLight();
    void printConfigShowJumping();
    // The rows several program sections share; withLap: SHOW_LAP has its row.
    void printShowModeRows(bool withLap);
    void printTimesOfDayRow();
    void printIntermediatesRow(bool atArrival);
    void printLinesBlockRow(bool breakLine);
    // A time as the formatter writes it, from the position it returns.
    QString timeField(const boost::optional<qint64> &time, uint formatWord, bool onlySeconds, char sign = 0) const;
    // The swimming program's special lap lengths, kept together; nothing
    // without a swimming race.
    void printSwimmingLengths();
    // The net-times accuracy heading and row, and the round-up digit's row
    // (cut off or round up), which the program headers print too.
    void printNetTimesAccuracy(const RunningRace &race);
    void printRoundingDigit(const RunningRace &race);

    // --- time, date and precision fields
    // The race's accuracy and rounding block, kept together; nothing without
    // a bound race.
    Q_INVOKABLE void printTimePrecision();

    Q_INVOKABLE void printRaceStatistics(uint run, uint group = 0, bool full = false);
    Q_INVOKABLE void printReferenceTimes();

    // One time field as one literal piece: formatOptionalTime with formatWord
    // and the seconds switch (onlySeconds, else the race's), sign as its
    // prefix, then suffix (unless 0) and "\r\n" when lineEnd.
    void printTime(uint mode, uint attribute, uint formatWord, const boost::optional<qint64> &time, char sign,
                   char suffix, bool lineEnd, const boost::optional<bool> &onlySeconds);
    // "dd/mm/yyyy" (month first under the month-first date format), "\r\n"
    // when lineEnd.
    void printDate(uint mode, uint attribute, qint64 ticks, bool lineEnd);
    // "+N dd" for a time past its first day, then the line end: 1 the large
    // line feed, 2 "\r\n", anything else none.
    void printDayOffsetAndLineEnd(boost::optional<qint64> time, int lineEnd);
    // Translated "Yes" or "No", then "\r\n".
    static QString yesNoLine(bool value);

    // --- the timing line (timinglines.cpp)
    // The event code's word: two letters, or one in the reduced form; empty
    // for an unknown code.
    QString eventCodeText(uint code) const;
    // The channel word of a timing line: five characters, or two in the
    // reduced form.
    QString eventChannelName(uint logicalChannel, qint64 flags) const;
    // code: the event code (unset: from the event); options 1: print even
    // without isPrintCrono, 2: the date after the time. Held together under
    // the mutex; eventPrinted follows.
    void printEvent(const EntityPtr<Event> &event, boost::optional<uint> code = boost::none, uint options = 0);

    // --- the run result block (runresultblock.cpp)
    // Gathers the run's start, laps and stop (events model searches and
    // times, athlete names) without the mutex, then prints the block under
    // it. Whether anything was printed; runResultPrinted follows.
    bool printRunResult(uint bib, uint run, bool printBibLine);
    // The two halves of printRunResult: gathering takes no printer lock and
    // may call into the models; printing calls no model.
    RunResultBlock gatherRunResult(uint bib, uint run, bool printBibLine) const;
    bool printRunResultBlock(const RunResultBlock &block);
    // One time block; bib not 0 adds the bib line before it and a large line
    // feed after it. False when the result holds nothing to print;
    // timeResultPrinted follows.
    bool printTimeResult(uint bib, uint isStop, const Result &result);
    // lineEnd 1: a large line feed, 2: "\r\n", else none. False for bib 0.
    bool printBibNumberLine(uint bib, uint run, bool isForerunner = false, uint lineEnd = 0,
                            const EntityPtr<Event> &event = EntityPtr<Event>(), bool printName = true);
    // The athlete of bib on one full line; false with name printout off or bib 0.
    bool printAthleteName(uint bib, uint run, uint lineEnd);
    // The channel word of a time line.
    QString resultChannelName(uint logicalChannel) const;
    // "   " label " = %6.3f %s\r\n" with the race's speed unit.
    void printSpeedLine(const QString &label, double speed);

    // Renders text as a one-bit raster for a graphic print (rows of 24
    // characters, 384 x 31 pixels each, 48 bytes a pixel row); the raster goes
    // nowhere.
    void printUnicodeString(const QString &text);

    // A translatable format of the printouts, checked against its source
    // (checkedFormat), as UTF-8.
    static QByteArray trFormat(const FormatText &format);

    // --- status setters: an unchanged value changes nothing; true shows the
    // status on the info bar (1500 ms, red).
    void setIsEnabled(bool value);
    void setIsOutOfPaper(bool value);
    void setIsHeadUp(bool value);
    void setIsTempError(bool value);
    void setIsHwError(bool value);
    // Stored in the operator settings under "IsPrintConfiguration" and "IsPrintLogo".
    void setIsPrintConfiguration(bool value);
    void setIsPrintLogo(bool value);

    // --- members, in the order the printer builds them
    QRecursiveMutex mutex;
    // The task of the last printLastEventsWithTimeLimits call (GUI thread);
    // the printer waits for it when it goes.
    QFuture<void> lastEventsTask;
    // Text waiting for the paper-back tick; nothing adds to it in this build.
    QString unicodeText;
    QSettings settings;
    std::atomic<bool> isEnabled{true};
    bool isOutOfPaper = false;
    // The options: QML and the race set them on the GUI thread, the printing
    // threads read them.
    std::atomic<bool> isPrintCrono{true};
    std::atomic<bool> isNamePrintoutEnabled{false};
    std::atomic<bool> isNationPrintoutEnabled{false};
    std::atomic<bool> isReducedPrintout{false};
    std::atomic<bool> isTotalPrintingEnabled{true};
    // Serial channels chosen for the printout (a SerialChannelType mask); the
    // printer does not read it.
    int sendPrintoutToSerial = 0;
    std::atomic<bool> isPrintGap{true};
    std::atomic<bool> isPrintConfiguration{true};
    std::atomic<bool> isPrintLogo{true};
    std::atomic<RunningRace *> runningRace{nullptr};
    // Cached on the Application's resetModels; not owned.
    std::atomic<EventsListModelEx *> eventsModel{nullptr};
    std::atomic<GroupsListModelEx *> groupsModel{nullptr};
    std::atomic<RankingsListModelEx *> rankingModel{nullptr};
    std::atomic<Modem *> modem{nullptr};
    std::atomic<Clima *> clima{nullptr};
    bool isUnicodeTextPending = false;
    bool isHeadUp = false;
    bool isTempError = false;
    bool isHwError = false;
    QTimer paperBackTimer;

signals:
    void newText(QString text, bool largeLF);
    void signalStartTimerPaperBack();
    void isEnabledChanged();
    void isOutOfPaperChanged();
    void isHeadUpChanged();
    void isTempErrorChanged();
    void isHwErrorChanged();
    void isPrintConfigurationChanged();
    void isPrintLogoChanged();
    void isPrintGapChanged();
    // Told at the end of each call of the operation of that name, printed or
    // not, on the printing thread. code -1: none given.
    void eventPrinted(EntityPtr<Event> event, int code);
    void runResultPrinted(int bib, int run);
    void bibNumberLinePrinted(int bib, int run);
    // kind: isStop; time: the total time, -1 for none.
    void timeResultPrinted(int bib, int kind, qint64 time);

public slots:
    // Fires 1200 ms after the last piece of a burst; renders pending Unicode text.
    void timerPaperBackTick();
    void startTimerPaperBack();

private:
    // The five steps of every emission: lock, newText, the timer's restart, unlock.
    void emitPiece(uint mode, const QString &text);
    // The status setters' shared tail: store, message on true, change signal.
    void setStatus(bool &status, bool value, const QString &message, void (Printer::*changed)());
    // Reads the race's models and the Application's weather object.
    void cacheModels(Application *application);
    // The timing line's forms.
    void printReducedEvent(const Event &event, const QString &codeText);
    void printManualEvent(const Event &event, const QString &codeText, const QString &channelName);
    void printVintageCarEvent(const Event &event, uint code);
    void printStandardEvent(const Event &event, const QString &codeText, const QString &channelName, uint options);
    // The run result's pieces: the bib line's texts are read without the
    // mutex (they come from the athletes model), printed under it.
    BibLineText gatherBibLine(uint bib, uint run, bool isForerunner, const EntityPtr<Event> &event,
                              bool printName) const;
    bool printBibLine(const BibLineText &line, uint lineEnd);
    void printTimeBlock(const BibLineText *bibLine, uint isStop, const Result &result);
    // The short printouts' pieces.
    void printStartTimeAndDate(qint64 startTime);
    void printSyncHead(const QString &title, uint physicalChannel, const QString &text);
    void printSyncTime(qint64 time);
    // The configuration printout's blocks (globalconfigprintout.cpp).
    void printAccuracyAndRounding(const RunningRace &race);
    void printProgramSections(int programType);
    void printHardwareConfiguration();
    void printKeyTable(const RunningRace &race);
    void printKeyActivity(const RunningRace &race);
    void printLineContacts(const RunningRace &race);
    void printAverageSpeedBases(const RunningRace &race);
    void printRadioSpeedBases(const RunningRace &race);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
