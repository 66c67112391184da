// Translated printouts and the guards around them: the printer translates in
// its own context with the exact disambiguation, a translated format is used
// only when it reads its arguments as its source does, the printf texts count
// characters, and a failing printout body reaches the info bar and the log.

#include "testmain.h"

#include "appfixture.h"
#include "printerfixture.h"

#include "app/application.h"
#include "entities/wenloexception.h"
#include "app/infobarmessage.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "printouts/printoutguard.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <cstdarg>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

constexpr qint64 DAY = 4320000000LL;
const char *const FORMAT_WARNING = "has other conversions than its source";

// Answers only in the printer's context, for the exact source and
// disambiguation (none and empty alike).
class PrinterTranslator : public QTranslator
{
public:
    struct Entry
    {
        const char *source;
        const char *disambiguation;
        QString translation;
    };

    explicit PrinterTranslator(QVector<Entry> entries) : m_entries(std::move(entries))
    {
        QCoreApplication::installTranslator(this);
    }
    ~PrinterTranslator() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(n)
        if (qstrcmp(context, "Wenlo::Vek3::UI::Printer") != 0)
            return QString();
        for (const Entry &entry : m_entries) {
            if (qstrcmp(entry.source, sourceText) == 0 && qstrcmp(orEmpty(entry.disambiguation), orEmpty(disambiguation)) == 0)
                return entry.translation;
        }
        return QString();
    }
    bool isEmpty() const override { return false; }

private:
    static const char *orEmpty(const char *text) { return text ? text : ""; }

    QVector<Entry> m_entries;
};

QString formatted(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const QString text = formatPrintf(format, arguments);
    va_end(arguments);
    return text;
}

// As the serial records count a text's precision.
QString formattedByBytes(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const QString text = printfText(format, arguments, TextPrecision::Bytes);
    va_end(arguments);
    return text;
}

using Conversions = QVector<QByteArray>;

} // namespace

Q_DECLARE_METATYPE(Conversions)
Q_DECLARE_METATYPE(std::function<void()>)

class TestPrinterFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void conversionsAreTheArgumentsRead_data();
    void conversionsAreTheArgumentsRead();
    void translationIsUsedOnlyWithTheSourceConversions_data();
    void translationIsUsedOnlyWithTheSourceConversions();
    void printfTextCountsCharacters_data();
    void printfTextCountsCharacters();
    void printfTextWritesNothingThroughN();
    void printfTextIsQtsTextForEachConversion_data();
    void printfTextIsQtsTextForEachConversion();
    void printfTextIsQtsTextForARecord();
    void translatorOfThePrinterContextFindsTheLabels();
    void wrongConversionsInATranslationPrintTheSource();
    void guardReportsAFailedBody_data();
    void guardReportsAFailedBody();

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
};

void TestPrinterFormats::initTestCase()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
}

void TestPrinterFormats::cleanupTestCase()
{
    m_fixture.reset();
}

void TestPrinterFormats::conversionsAreTheArgumentsRead_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<Conversions>("conversions");

    QTest::newRow("round up") << QByteArray("Round up method>=.%1.1u") << Conversions{"u"};
    QTest::newRow("day offset") << QByteArray("               %+d dd") << Conversions{"d"};
    QTest::newRow("text and count") << QByteArray("%s%n") << Conversions{"s", "n"};
    QTest::newRow("widths and lengths") << QByteArray("%-4.1lld|%5.5s|%02u|%*d|%.*s")
                                        << Conversions{"lld", "s", "u", "*d", "*s"};
    QTest::newRow("percent signs") << QByteArray("100%% of %c") << Conversions{"c"};
    QTest::newRow("positional") << QByteArray("%1$s") << Conversions{"$"};
    QTest::newRow("unfinished") << QByteArray("50%") << Conversions{"%"};
    QTest::newRow("none") << QByteArray("Accu.Net Times") << Conversions{};
}

void TestPrinterFormats::conversionsAreTheArgumentsRead()
{
    QFETCH(QByteArray, format);
    QFETCH(Conversions, conversions);

    QCOMPARE(printfConversions(format.constData()), conversions);
}

void TestPrinterFormats::translationIsUsedOnlyWithTheSourceConversions_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("same conversions") << QStringLiteral("Aufrunden ab>=.%1.1u") << QByteArray("Round up method>=.%1.1u")
                                      << QByteArray("Aufrunden ab>=.%1.1u");
    QTest::newRow("another width") << QStringLiteral("Élan %-6s") << QByteArray("Run %-4s")
                                   << QByteArray("Élan %-6s");
    QTest::newRow("a count added") << QStringLiteral("%s%n") << QByteArray("Round up method>=.%1.1u")
                                   << QByteArray("Round up method>=.%1.1u");
    QTest::newRow("text for a number") << QStringLiteral("%s Tage") << QByteArray("               %+d dd")
                                       << QByteArray("               %+d dd");
    QTest::newRow("signed for unsigned") << QStringLiteral("Lauf %d") << QByteArray("Run %u")
                                         << QByteArray("Run %u");
    QTest::newRow("a conversion left out") << QStringLiteral("Lauf") << QByteArray("Run %u")
                                           << QByteArray("Run %u");
}

void TestPrinterFormats::translationIsUsedOnlyWithTheSourceConversions()
{
    QFETCH(QString, translation);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, format);

    if (format != translation.toUtf8())
        DravoTest::expectMessage(QtWarningMsg, QLatin1String(FORMAT_WARNING));
    QCOMPARE(checkedFormat(translation, source.constData()), format);
}

void TestPrinterFormats::printfTextCountsCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("precision cuts characters") << formatted("%.3s|", "Ørjan") << QStringLiteral("Ørj|");
    QTest::newRow("width pads characters") << formatted("%-7s|%6s", "Müller", "Åsa") << QStringLiteral("Müller |   Åsa");
    QTest::newRow("widths from arguments") << formatted("%*d|%-*d|%.*s", 5, 42, 4, 7, 2, "Zoë")
                                           << QStringLiteral("   42|7   |Zo");
    QTest::newRow("a negative width from an argument") << formatted("%*u|", -3, 9u) << QStringLiteral("9  |");
    QTest::newRow("64-bit, hexadecimal, character")
        << formatted("%lld %04x %c%%", qlonglong(-4320000000LL), 255u, 'K') << QStringLiteral("-4320000000 00ff K%");
    QTest::newRow("decimals") << formatted("%6.2f|%.1e", 2.5, 1500.0) << QStringLiteral("  2.50|1.5e+03");
    QTest::newRow("unfinished conversion") << formatted("slope 50%") << QStringLiteral("slope 50%");
}

void TestPrinterFormats::printfTextCountsCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(text, expected);
}

void TestPrinterFormats::printfTextWritesNothingThroughN()
{
    int count = -1;
    QCOMPARE(formatted("%s%n|%u", "ab", &count, 7u), QStringLiteral("ab|7"));
    QCOMPARE(count, -1);
}

// The conversions written without QString::asprintf, against it, for every
// flag, width and precision the printer and the serial records use and the
// corners of each (zero with precision 0, the sign beside the zeros, the
// most negative number).
void TestPrinterFormats::printfTextIsQtsTextForEachConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const auto add = [](const char *format, auto value) {
        QTest::addRow("%s with %s", format, qPrintable(QString::number(value)))
            << formatted(format, value) << QString::asprintf(format, value);
    };
    for (const char *format : {"%d", "%5d|", "%-5d|", "%05d", "%+d", "% d", "%+06d", "% 06d", "%.3d", "%.0d|",
                               "%05.3d", "%-05d|", "%1.1d", "%+.2d", "%-+4d|", "%+.0d|", "%3.0d|"}) {
        for (const int value : {0, 7, -7, 42, 99999, -123456, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max()})
            add(format, value);
    }
    for (const char *format : {"%u", "%05.5u", "%03.3u", "%06.6u", "%2u", "%02u", "%.0u|", "%-4u|", "%04u", "%1.1u"}) {
        for (const uint value : {0u, 7u, 123u, 99999u, 4294967295u})
            add(format, value);
    }
    for (const char *format : {"%lld", "%01lld", "%+08lld", "%5lld", "%-12lld|", "%.12lld"}) {
        for (const qlonglong value : {0LL, 5LL, -4320000000LL, std::numeric_limits<qlonglong>::min(),
                                      std::numeric_limits<qlonglong>::max()})
            add(format, value);
    }
    for (const char *format : {"%llu", "%020llu", "%lu", "%ld", "%03ld"}) {
        for (const qulonglong value : {0ULL, 86400ULL, 18446744073709551615ULL}) {
            if (qstrcmp(format, "%ld") == 0 || qstrcmp(format, "%03ld") == 0)
                add(format, long(value));
            else if (qstrcmp(format, "%lu") == 0)
                add(format, ulong(value));
            else
                add(format, value);
        }
    }
    for (const char *format : {"%c", "%3c", "%-3c|", "%03c"}) {
        for (const int value : {int('K'), int(' '), 0xE9})
            add(format, value);
    }
    for (const char *format : {"%s", "%3.3s", "%-6s|", "%6s", "%.0s|", "%1.1s"}) {
        for (const char *value : {"", "ab", "Deg", "abcdef", "Zoë", "Müller"}) {
            QTest::addRow("%s with '%s'", format, value)
                << formattedByBytes(format, value) << QString::asprintf(format, value);
        }
    }
}

void TestPrinterFormats::printfTextIsQtsTextForEachConversion()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(text, expected);
}

void TestPrinterFormats::printfTextIsQtsTextForARecord()
{
    const char *fields = "\x10R  %cO%06.6u%05.5u%03.3u%03.3u%3.3s%05.5u%c%02.2u%02.2u%02.2u%04.4u%+08d%07.3f  \r\n";
    QCOMPARE(formattedByBytes(fields, 'S', 12u, 314u, 0u, 1u, "Co", 64u, 'C', 23u, 59u, 7u, 42u, -1, 12.3456),
             QString::asprintf(fields, 'S', 12u, 314u, 0u, 1u, "Co", 64u, 'C', 23u, 59u, 7u, 42u, -1, 12.3456));
}

void TestPrinterFormats::translatorOfThePrinterContextFindsTheLabels()
{
    PrinterTranslator german({{"Accu.Net Times", nullptr, QStringLiteral("Genauigkeit")},
                              {"Round up method>=.%1.1u", nullptr, QStringLiteral("Aufrunden ab>=.%1.1u")},
                              {"Round off Chrono: ", nullptr, QStringLiteral("Chrono abrunden: ")},
                              {"No", nullptr, QStringLiteral("Nein")},
                              {"Yes", nullptr, QStringLiteral("Ja")},
                              {"               %+d dd", "Days", QStringLiteral("               %+d T")}});
    Printer printer;
    RunningRace race(nullptr, {}, true);
    race.setTimePrecision(Vek3Enum::TIME_PRECISION_DEC);
    race.setTimeRounding(5);
    printer.setRunningRace(&race);
    PieceRecorder recorder(printer);

    printer.printTimePrecision();
    printer.printDayOffsetAndLineEnd(DAY, 2);

    const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("translated_precision_day_offset"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(Printer::yesNoLine(true), QStringLiteral("Ja\r\n"));
}

void TestPrinterFormats::wrongConversionsInATranslationPrintTheSource()
{
    PrinterTranslator broken({{"Round up method>=.%1.1u", nullptr, QStringLiteral("%s%n")},
                              {"               %+d dd", "Days", QStringLiteral("%s%n")}});
    Printer printer;
    RunningRace race(nullptr, {}, true);
    race.setTimePrecision(Vek3Enum::TIME_PRECISION_SEC);
    race.setTimeRounding(5);
    printer.setRunningRace(&race);
    PieceRecorder recorder(printer);

    DravoTest::expectMessage(QtWarningMsg, QLatin1String(FORMAT_WARNING));
    printer.printTimePrecision();
    QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("precision_round_up"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    PieceRecorder dayOffset(printer);
    DravoTest::expectMessage(QtWarningMsg, QLatin1String(FORMAT_WARNING));
    printer.printDayOffsetAndLineEnd(DAY, 2);
    mismatch = goldenMismatch(dayOffset.pieces(), QStringLiteral("day_offset_one"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestPrinterFormats::guardReportsAFailedBody_data()
{
    QTest::addColumn<std::function<void()>>("body");
    QTest::addColumn<QString>("notice");

    QTest::newRow("runs to its end") << std::function<void()>([] {}) << QString();
    QTest::newRow("standard exception")
        << std::function<void()>([] { throw std::runtime_error("disk gone"); })
        << QStringLiteral("Error printing ranking: disk gone");
    QTest::newRow("unset optional read")
        << std::function<void()>([] { throw Wenlo::Vek3::Exceptions::WenloException(QStringLiteral("ASSERTION FAILED x")); })
        << QStringLiteral("Error printing ranking: ASSERTION FAILED x");
}

void TestPrinterFormats::guardReportsAFailedBody()
{
    QFETCH(std::function<void()>, body);
    QFETCH(QString, notice);

    QSignalSpy notices(&m_fixture->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    int afterBody = 0;
    if (!notice.isEmpty())
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Wenlo::Vek3::UI::Printer::printRanking"));

    const bool ranToItsEnd = guardPrintout("Wenlo::Vek3::UI::Printer::printRanking", QStringLiteral("Error printing ranking"),
                                           [&] {
                                               body();
                                               ++afterBody;
                                           });

    QCOMPARE(ranToItsEnd, notice.isEmpty());
    QCOMPARE(afterBody, notice.isEmpty() ? 1 : 0);
    if (notice.isEmpty()) {
        QCOMPARE(notices.count(), 0);
    } else {
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0), (QVariantList{notice, 3000, QStringLiteral("#d12f2f")}));
    }
}

template struct DravoTest::Registration<TestPrinterFormats>;

#include "tst_printerformats.moc"
