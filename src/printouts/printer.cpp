#include "printouts/printer.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/wenloexception.h"
#include "models/eventslistmodelex.h"
#include "printouts/printereventlines.h"
#include "printouts/printfformat.h"
#include "printouts/printoutslogging.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>
#include <QStringList>

#include <cstdarg>
#include <cstring>
#include <iterator>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int PAPER_BACK_MS = 1200;
constexpr int STATUS_MESSAGE_MS = 1500;
const char *const STATUS_COLOR = "#d12f2f";
const char *const KEY_IS_PRINT_CONFIGURATION = "IsPrintConfiguration";
const char *const KEY_IS_PRINT_LOGO = "IsPrintLogo";
const char *const GRAPHIC_PRINT_LANGUAGE = "zh_CN";

// The time formatter's buffer: the time, its suffix and "\r\n" fit in it.
constexpr int TIME_BUFFER_SIZE = 32;

// The graphic print of a Unicode row.
constexpr int ROW_CHARACTERS = 24;
constexpr int RASTER_WIDTH = 384;
constexpr int RASTER_HEIGHT = 31;
constexpr int RASTER_BYTES_PER_ROW = RASTER_WIDTH / 8;
const char *const GRAPHIC_FONT_FAMILY = "unifont";

// The accuracy names of the race's time precision codes 0 to 5 (4 has none).
const char *const ACCURACY_NAMES[] = {"1/10000s", "1/1000s", "1/100s", "1/10s", "", "1s"};

const Printer::FormatText DAY_OFFSET_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "               %+d dd", "Days");
const Printer::FormatText ROUND_UP_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Round up method>=.%1.1u", "");

int applicationDateFormat()
{
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->dateFormat() : 0;
}

// The rows of a graphic print: split at "\n", a trailing "\r" dropped, rows
// longer than 24 characters cut into pieces of 24, an empty last row removed.
QStringList graphicRows(const QString &text)
{
    QStringList rows;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty()) {
            rows << line;
            continue;
        }
        for (int from = 0; from < line.size(); from += ROW_CHARACTERS)
            rows << line.mid(from, ROW_CHARACTERS);
    }
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

Printer::Printer(QObject *parent)
    : QObject(parent)
{
    if (auto *application = qobject_cast<Application *>(parent))
        connect(application, &Application::resetModels, this, [this, application] { cacheModels(application); });
}

Printer::~Printer()
{
    lastEventsTask.waitForFinished();
}

void Printer::init()
{
    paperBackTimer.setSingleShot(true);
    connect(&paperBackTimer, &QTimer::timeout, this, &Printer::timerPaperBackTick, Qt::UniqueConnection);
    connect(this, &Printer::signalStartTimerPaperBack, this, &Printer::startTimerPaperBack,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    const QString configurationKey = QLatin1String(KEY_IS_PRINT_CONFIGURATION);
    if (settings.contains(configurationKey))
        isPrintConfiguration = settings.value(configurationKey).toBool();
    const QString logoKey = QLatin1String(KEY_IS_PRINT_LOGO);
    if (settings.contains(logoKey))
        isPrintLogo = settings.value(logoKey).toBool();
}

void Printer::setRunningRace(RunningRace *race)
{
    runningRace = race;
    isNamePrintoutEnabled = false;
    isNationPrintoutEnabled = false;
    isReducedPrintout = false;
    isTotalPrintingEnabled = true;
    sendPrintoutToSerial = 0;
    isPrintGap = true;
}

void Printer::cacheModels(Application *application)
{
    // The race emits resetModels only while it is bound; should it come with
    // no race bound, the race's models are gone with it.
    RunningRace *race = runningRace;
    eventsModel = race ? race->eventsModel : nullptr;
    groupsModel = race ? race->groupsModel : nullptr;
    modem = race ? race->modem : nullptr;
    rankingModel = race ? race->realTimeRankingModel : nullptr;
    clima = application->clima();
    // Once per open race: its road ends with its events model.
    if (EventsListModelEx *events = eventsModel)
        subscribePrinter(events->road(), *this);
}

// --- line output

void Printer::emitPiece(uint mode, const QString &text)
{
    QMutexLocker lock(&mutex);
    emit newText(text, mode == 0);
    emit signalStartTimerPaperBack();
}

void Printer::printText(uint mode, uint attribute, const QString &text, bool isUseUtf8)
{
    Q_UNUSED(attribute)
    Q_UNUSED(isUseUtf8)
    if (!isEnabled)
        return;
    emitPiece(mode, text);
}

void Printer::printFormattedText(uint mode, uint attribute, const char *format, ...)
{
    Q_UNUSED(attribute)
    QMutexLocker lock(&mutex);
    va_list arguments;
    va_start(arguments, format);
    const QString text = formatPrintf(format, arguments);
    va_end(arguments);
    if (isEnabled)
        emitPiece(mode, text);
}

void Printer::printLineFeed(uint numberOfLines)
{
    for (uint n = 0; n < numberOfLines; ++n)
        printFormattedText(0, 0, "\r");
    printFormattedText(0, 0, "\n");
}

void Printer::printEmptyLines(uint count)
{
    for (uint n = 0; n < count; ++n)
        printFormattedText(1, 2, "\r\n");
}

void Printer::printForward() {}

void Printer::printBackward() {}

void Printer::stopPrinting() {}

void Printer::printReferenceTimes() {}


// --- time, date and precision fields

QString Printer::timeField(const boost::optional<qint64> &time, uint formatWord, bool onlySeconds, char sign) const
{
    char buffer[TIME_BUFFER_SIZE] = {};
    const uint start = DateTime::formatOptionalTime(time, buffer, TIME_BUFFER_SIZE, formatWord, onlySeconds, false,
                                                    sign, false, nullptr);
    const int length = int(qstrnlen(buffer, TIME_BUFFER_SIZE));
    return int(start) < length ? QString::fromLatin1(buffer + start, length - int(start)) : QString();
}

void Printer::printTime(uint mode, uint attribute, uint formatWord, const boost::optional<qint64> &time, char sign,
                        char suffix, bool lineEnd, const boost::optional<bool> &onlySeconds)
{
    const RunningRace *race = runningRace;
    const bool secondsOnly = onlySeconds ? *onlySeconds : (race && race->isOnlySeconds());
    QString text = timeField(time, formatWord, secondsOnly, sign);
    if (suffix != 0)
        text += QLatin1Char(suffix);
    if (lineEnd)
        text += QLatin1String("\r\n");
    printText(mode, attribute, text);
}

void Printer::printDate(uint mode, uint attribute, qint64 ticks, bool lineEnd)
{
    DateFields fields;
    DateTime::ticksToDateFields(ticks, fields, applicationDateFormat());
    printFormattedText(mode, attribute, lineEnd ? "%02u/%02u/%04u\r\n" : "%02u/%02u/%04u", uint(fields.day),
                       uint(fields.month), uint(fields.year));
}

void Printer::printDayOffsetAndLineEnd(boost::optional<qint64> time, int lineEnd)
{
    if (time) {
        const qint64 dayCount = DateTime::getOnlyDate(*time);
        if (dayCount != 0)
            printFormattedText(1, 2, trFormat(DAY_OFFSET_FORMAT).constData(), int(dayCount));
    }
    if (lineEnd == 1) {
        printFormattedText(0, 0, "\r");
        printFormattedText(0, 0, "\n");
    } else if (lineEnd == 2) {
        printFormattedText(1, 2, "\r\n");
    }
}

QString Printer::yesNoLine(bool value)
{
    return (value ? tr("Yes") : tr("No")) + QStringLiteral("\r\n");
}

void Printer::printTimePrecision()
{
    QMutexLocker lock(&mutex);
    const RunningRace *race = runningRace;
    if (!race)
        return;
    printText(0, 0, tr("Accu.Net Times") + QLatin1Char(':'));
    const uint precision = race->timePrecision();
    printText(0, 0, precision < std::size(ACCURACY_NAMES) ? QLatin1String(ACCURACY_NAMES[precision]) : QString());
    printLineFeed(1);
    const qint64 rounding = race->timeRounding();
    if (race->isIaafRule())
        printText(0, 0, tr("IAAF Rule"));
    else if (rounding != 0)
        printFormattedText(0, 0, trFormat(ROUND_UP_FORMAT).constData(), uint(rounding));
    else
        printText(0, 0, tr("Round off method"));
    printLineFeed(1);
    printText(0, 0, tr("Round off Chrono: "));
    printText(0, 0, yesNoLine(race->isCronoCut()));
    printLineFeed(1);
}

QByteArray Printer::trFormat(const FormatText &format)
{
    return checkedFormat(tr(format.source, format.disambiguation), format.source);
}

// --- status

void Printer::setStatus(bool &status, bool value, const QString &message, void (Printer::*changed)())
{
    status = value;
    if (value && !message.isEmpty())
        Utils::showInfoMessage(message, STATUS_MESSAGE_MS, QLatin1String(STATUS_COLOR));
    // The change signal of the status.
    (this->*changed)();
}

void Printer::setIsEnabled(bool value)
{
    if (isEnabled == value)
        return;
    qCDebug(lcPrintouts) << "setIsEnabled" << bool(isEnabled) << value;
    isEnabled = value;
    emit isEnabledChanged();
}

void Printer::setIsOutOfPaper(bool value)
{
    if (isOutOfPaper == value)
        return;
    qCDebug(lcPrintouts) << "setIsOutOfPaper" << isOutOfPaper << value;
    setStatus(isOutOfPaper, value, tr("Printer is out of paper"), &Printer::isOutOfPaperChanged);
}

void Printer::setIsHeadUp(bool value)
{
    if (isHeadUp == value)
        return;
    qCDebug(lcPrintouts) << "setIsHeadUp" << isHeadUp << value;
    setStatus(isHeadUp, value, tr("Printer has head up"), &Printer::isHeadUpChanged);
}

void Printer::setIsTempError(bool value)
{
    qCDebug(lcPrintouts) << "setIsTempError" << isTempError << value;
    if (isTempError == value)
        return;
    setStatus(isTempError, value, tr("Printer temperature error"), &Printer::isTempErrorChanged);
}

void Printer::setIsHwError(bool value)
{
    qCDebug(lcPrintouts) << "setIsHwError" << isHwError << value;
    if (isHwError == value)
        return;
    setStatus(isHwError, value, tr("Printer hardware error"), &Printer::isHwErrorChanged);
}

void Printer::setIsPrintConfiguration(bool value)
{
    if (isPrintConfiguration == value)
        return;
    isPrintConfiguration = value;
    settings.setValue(QLatin1String(KEY_IS_PRINT_CONFIGURATION), value);
    emit isPrintConfigurationChanged();
}

void Printer::setIsPrintLogo(bool value)
{
    if (isPrintLogo == value)
        return;
    isPrintLogo = value;
    settings.setValue(QLatin1String(KEY_IS_PRINT_LOGO), value);
    emit isPrintLogoChanged();
}

// --- paper-back timer

void Printer::startTimerPaperBack()
{
    paperBackTimer.start(PAPER_BACK_MS);
}

void Printer::timerPaperBackTick()
{
    if (!isEnabled)
        return;
    QMutexLocker lock(&mutex);
    if (!isUnicodeTextPending)
        return;
    const QSharedPointer<Application> application = applicationPointer;
    if (application && application->currentLanguage() == QLatin1String(GRAPHIC_PRINT_LANGUAGE)
        && !unicodeText.isEmpty()) {
        printUnicodeString(unicodeText);
        unicodeText.clear();
    }
    isUnicodeTextPending = false;
}

void Printer::printUnicodeString(const QString &text)
{
    try {
        QFont font{QString::fromLatin1(GRAPHIC_FONT_FAMILY)};
        font.setPixelSize(RASTER_HEIGHT);
        const QStringList rows = graphicRows(text);
        QByteArray raster;
        raster.reserve(rows.size() * RASTER_HEIGHT * RASTER_BYTES_PER_ROW);
        for (const QString &row : rows) {
            QImage image(RASTER_WIDTH, RASTER_HEIGHT, QImage::Format_Mono);
            image.fill(0);
            {
                QPainter painter(&image);
                painter.setFont(font);
                painter.setPen(QColor(Qt::color1));
                painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, row);
            }
            for (int y = 0; y < RASTER_HEIGHT; ++y)
                raster.append(reinterpret_cast<const char *>(image.constScanLine(y)), RASTER_BYTES_PER_ROW);
        }
    } catch (const std::exception &error) {
        Exceptions::inlineExceptionHandler(error.what(), "Wenlo::Vek3::UI::Printer::printUnicodeString", __FILE__,
                                           __LINE__);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
