/*
 * Turns what a printer emits into lines of text and compares them with golden files, after putting
 * race, printer and clock into a known state. PieceRecorder and the golden files share one line
 * form, made by goldenLine, so that goldenMismatch can compare plain string lists. A PrintFixture
 * sets up a single row, while ListRace keeps a race open under a standing clock.
 */
#include "printerfixture.h"

#include "openrace.h"

#include "app/application.h"
#include "entities/race.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QFile>
#include <QMutexLocker>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace PrintoutsTest {

namespace {

// Keeps a piece on one line of the golden file. The backslash is escaped too, so a printed
// backslash followed by "r" cannot be taken for a carriage return.
QString escaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out;
}

} // namespace

PieceRecorder::PieceRecorder(Printer &printer)
{
    // The direct connection runs the lambda inside the emit, so pieces are kept in printing order
    // and are there once the emit returns. It may run on another thread than the reader's, hence
    // the mutex.
    connect(
        &printer, &Printer::newText, this,
        [this](const QString &text, bool largeLF) {
            QMutexLocker lock(&m_mutex);
            m_pieces << goldenLine(text, largeLF);
        },
        Qt::DirectConnection);
}

QStringList PieceRecorder::pieces() const
{
    QMutexLocker lock(&m_mutex);
    return m_pieces;
}

QString goldenLine(const QString &text, bool largeLF)
{
    // The text "Run 2" with CR and LF and a normal feed becomes N|Run 2\r\n, the escapes written
    // out.
    return (largeLF ? QStringLiteral("L|") : QStringLiteral("N|")) + escaped(text);
}

QStringList goldenPieces(const QString &caseName, const QString &folder)
{
    const QString path = folder.isEmpty() ? QFINDTESTDATA(QStringLiteral("golden/%1.txt").arg(caseName))
                                          : QStringLiteral("%1/%2.txt").arg(folder, caseName);
    QFile file(path);
    // QFINDTESTDATA gives an empty path when it finds nothing. qFail marks the test failed but
    // does not leave it, so the caller goes on with an empty list.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("no golden %1").arg(caseName)), __FILE__, __LINE__);
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The line feed ending the file makes split add an empty string: "N|a\nN|b\n" gives three
    // parts, of which two stay. An empty file gives no pieces.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString goldenMismatch(const QStringList &pieces, const QString &caseName, const QString &folder)
{
    const QStringList golden = goldenPieces(caseName, folder);
    if (pieces == golden)
        return QString();
    QString report = QStringLiteral("pieces differ from golden/%1.txt\n").arg(caseName);
    // Runs to the longer list, so missing and surplus pieces both show, with "(none)" on the other
    // side.
    for (int i = 0; i < qMax(pieces.size(), golden.size()); ++i) {
        const QString printed = pieces.value(i, QStringLiteral("(none)"));
        const QString expected = golden.value(i, QStringLiteral("(none)"));
        // Both texts go into one arg call, so a "%4" inside the printed text is not replaced by
        // the golden one.
        report += QStringLiteral("%1 %2: printed [%3] golden [%4]\n")
                      .arg(printed == expected ? QStringLiteral(" ") : QStringLiteral("*"))
                      .arg(i)
                      .arg(printed, expected);
    }
    return report;
}

// Writes each setting, defaults included, so a row takes nothing over from the row before. The
// Application must exist already.
void PrintFixture::apply(Printer &printer, RunningRace &race) const
{
    race.setTimePrecision(precision);
    race.setTimeRounding(roundingDigit);
    race.setIsIaafRule(iaafRule);
    race.setIsOnlySeconds(onlySeconds);
    applicationPointer->setDateFormat(dateFormat);
    printer.setRunningRace(raceBound ? &race : nullptr);
    printer.setIsEnabled(enabled);
}

ListRace::ListRace()
    : m_race(std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS")))
    , m_clock(std::make_unique<SteppedTickClock>(QDateTime(QDate(2026, 3, 14), QTime(9, 41, 30), Qt::UTC)))
{
    // Without an open race nothing is set, and race() must not be called, as it dereferences the
    // pointer.
    if (!m_race->race())
        return;
    race().race()->setRaceName(QStringLiteral("Spring Cup"));
    race().race()->setRaceDate(boost::none);
    race().race()->setCategory(QStringLiteral("U16"));
    race().race()->setPlace(boost::none);
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
}

// Defined here because the header only declares the two owned types, and unique_ptr needs them
// complete to delete them. The clock goes before the race, the reverse of construction.
ListRace::~ListRace()
{
    m_clock.reset();
    m_race.reset();
}

RunningRace &ListRace::race()
{
    return *m_race->race();
}

Printer &ListRace::printer()
{
    return *m_race->app().printer();
}

void applySectionSingleStart(PrgSingleStart &program)
{
    program.setIsStartAutoSearch(false);
    program.setIsStopAutoSearch(true);
    program.setIsStopAutoStore(false);
    program.setIsLockKeyDeleteEvent(true);
    program.setIsPrintAllNetTimesAtStop(true);
    program.setLastLapsMode(Vek3Enum::TAKE_LAPS_ALL);
    program.setIsBreakLineAfterEvent(false);
}

} // namespace PrintoutsTest
