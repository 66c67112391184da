/*
 * Turns text, times and commands into byte frames for character boards and hands them out through
 * the sendSocketData signal, which boardLink() ties to the link server. Most writers build a head
 * or command and pass it to sendData, which adds the trailer, lets echo pick the readable text out
 * of the finished bytes, and emits the frame. parseBoardInput instead takes complete lines of
 * another protocol, echoes them by its own rules and forwards them unchanged. The device mutex
 * spans echo and emit, so writers in different threads cannot interleave.
 */
#include "boards/devicedisplayboard.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/boardformat.h"
#include "boards/boardlinkserver.h"
#include "boards/emulatordisplayboardthread.h"
#include "links/linkslogging.h"
#include "links/serial.h"
#include "boards/raceboarddatasource.h"
#include "intake/startlightdrive.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSettings>

#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr char CR = '\r';
constexpr char SOH = 0x01;
constexpr char DC4 = 0x14;
constexpr char EOT = 0x04;
constexpr char LF = 0x0A;
constexpr int EMULATOR_LINES = 16;
constexpr int LONGINES_MIN_SIZE = 16;
constexpr int OMEGA_MIN_SIZE = 9;
constexpr uint MAX_PAD = 9;

bool isOmegaFrame(const QByteArray &frame)
{
    static const QByteArray start = QByteArray::fromHex("0113522046240210");
    static const QByteArray next = QByteArray::fromHex("01134E2046240210");
    return frame.size() >= OMEGA_MIN_SIZE && (frame.startsWith(start) || frame.startsWith(next));
}

QString withoutCr(QString text)
{
    return text.remove(QLatin1Char(CR));
}

} // namespace

DeviceDisplayboard::DeviceDisplayboard(RunningRace *race, QObject *parent)
    : QObject(parent)
    , m_runningRace(race)
    , m_boardData(race ? std::make_unique<RaceBoardDataSource>(*race) : nullptr)
{
    // Queued, so displayboardData is emitted later from this object's thread, whichever thread
    // wrote the frame; its receivers do not run inside the writer's call.
    connect(this, &DeviceDisplayboard::displayboardDataInternal, this, &DeviceDisplayboard::displayboardData,
            Qt::QueuedConnection);
    startEmulatorThread();
}

DeviceDisplayboard::~DeviceDisplayboard()
{
    qCDebug(lcLinks) << "********stopEmulatorDisplayboardThread********";
    Utils::stopThread(&m_emulator, true);
    qCDebug(lcLinks) << "********~DeviceDisplayboard********";
    if (m_link)
        m_link->closeBoardLink();
}

BoardLinkServer &DeviceDisplayboard::boardLink()
{
    if (!m_link) {
        m_link = new BoardLinkServer(this);
        // Connected once, when the server is made; a second connection would send each frame
        // twice. Direct, so sendFrame runs in the writer's thread with the device mutex still
        // held, which keeps frames in emit order.
        connect(this, &DeviceDisplayboard::sendSocketData, m_link, &BoardLinkServer::sendFrame,
                Qt::DirectConnection);
    }
    return *m_link;
}

void DeviceDisplayboard::startEmulatorThread()
{
    m_emulator = Utils::createWorker<EmulatorDisplayboardThread>(QStringLiteral("EmulatorDisplayboard thread"), this);
    m_emulator->thread()->start(QThread::InheritPriority);
}

// --- frames

char DeviceDisplayboard::checksumOf(const QByteArray &bytes, int extra)
{
    // extra counts trailer bytes that are not yet in the frame. ESC 'A' 'S' '0' '5' with ETX as
    // extra: 27+65+83+48+53+3 = 279, and 279 & 0x7F = 23.
    uint sum = uint(extra);
    for (const char byte : bytes)
        sum += uchar(byte);
    return char(sum & 0x7F);
}

void DeviceDisplayboard::sendData(QByteArray &frame, int length, const char *data, bool withChecksum)
{
    if (length > 0 && data)
        frame.append(data, length);
    if (withChecksum) {
        // Computed while the frame still lacks its ETX, which goes in as extra; taken after the
        // append, ETX would count twice.
        const char checksum = checksumOf(frame, ETX);
        frame.append(ETX);
        frame.append(checksum);
    }
    QMutexLocker locker(&m_deviceMutex);
    echo(frame, false);
    emit sendSocketData(frame);
}

// The echo reads only what the frame holds: a short frame echoes less.
void DeviceDisplayboard::echo(const QByteArray &frame, bool onlyCharacterRules)
{
    const int size = frame.size();
    if (size >= 2 && frame.at(0) == ESC && frame.at(1) != 0x40) {
        const QString text = QString::fromLatin1(size >= 7 ? frame.mid(5, size - 7) : frame.mid(5));
        // 'A' is address 0; the blank letter for all boards comes out negative, 32 - 65 = -33.
        const int address = int(uchar(frame.at(1))) - 'A';
        // 528 is 11 * 48, the ASCII offset of both digits: '4' '2' gives 52 * 10 + 50 - 528 = 42.
        const int x = size >= 5 ? int(uchar(frame.at(3))) * 10 + int(uchar(frame.at(4))) - 528 : 0;
        emit displayboardDataInternal(address, x, text);
    } else if (size >= 2 && frame.at(0) == TAB && frame.at(1) == ESC) {
        // Skips TAB and ESC and drops the last three bytes. qMax matters for a frame of four
        // bytes, where a length of -1 would make mid run to the end.
        emit displayboardDataInternal(0, 0, QString::fromLatin1(frame.mid(2, qMax(0, size - 5))));
    } else if (onlyCharacterRules) {
        return;
    } else if (size >= LONGINES_MIN_SIZE && frame.startsWith("$CST>")) {
        emit displayboardDataInternal(0, 0, QString::fromLatin1(frame.mid(8, 6)));
    } else if (isOmegaFrame(frame)) {
        // mid clips at the end of the frame, so a recognised frame of 9 to 12 bytes echoes an
        // empty text.
        emit displayboardDataInternal(0, 0, QString::fromLatin1(frame.mid(12, 12)));
    }
}

QByteArray DeviceDisplayboard::lineHead(uint address, char kind)
{
    const uint board = (address >> 8) & 0xFF;
    const uint column = address & 0xFF;
    QByteArray head;
    head.append(ESC);
    // Address 0x0105 gives 'B' and column 05; 0xFF05 gives the blank letter. ALL_BOARDS is tested
    // before the mask, which would turn 0xFF into 'P'. Other boards above 15 wrap round, and the
    // column keeps its last two digits, so 123 goes out as 23.
    head.append(board == ALL_BOARDS ? ' ' : char('A' + (board & 0x0F)));
    head.append(kind);
    head.append(char('0' + column / 10 % 10));
    head.append(char('0' + column % 10));
    return head;
}

void DeviceDisplayboard::writeLine(uint address, const char *format, ...)
{
    va_list values;
    va_start(values, format);
    const QByteArray text = BoardFormat::fill(format, values).toLatin1();
    va_end(values);
    QByteArray frame = lineHead(address, 'S');
    sendData(frame, text.size(), text.constData(), true);
}

void DeviceDisplayboard::writeText(uint address, const QByteArray &text)
{
    // The text is an argument, not the format, so a percent sign in it is not read as a
    // conversion.
    writeLine(address, "%s", text.constData());
}

void DeviceDisplayboard::writeUnicodeLine(uint address, const char *format, ...)
{
    va_list values;
    va_start(values, format);
    const QString text = QString::vasprintf(format, values);
    va_end(values);
    QByteArray frame = lineHead(address, 'H');
    // UTF-16 units go out high byte first, so U+0416 becomes 04 16; a character beyond U+FFFF
    // takes two units, four bytes.
    for (const QChar unit : text) {
        frame.append(char(unit.unicode() >> 8));
        frame.append(char(unit.unicode() & 0xFF));
    }
    // This trailer has '$' and two ETX, counted before they are appended: 36 + 3 + 3 = 42.
    // sendData adds a single ETX, so it cannot finish this frame.
    const char checksum = checksumOf(frame, '$' + ETX + ETX);
    frame.append('$');
    frame.append(ETX);
    frame.append(ETX);
    frame.append(checksum);
    QMutexLocker locker(&m_deviceMutex);
    emit sendSocketData(frame);
}

void DeviceDisplayboard::writeTimeLine(uint address, uint flags, uint pad, const boost::optional<qint64> &time,
                                       char *previous, char sign, const boost::optional<bool> &onlySeconds,
                                       bool centre)
{
    char buffer[24] = {};
    const uint start = DateTime::formatOptionalTime(time, buffer, int(sizeof buffer), flags, onlySecondsFor(onlySeconds),
                                                    isTimeWithoutPoint, sign, false, previous);
    // start is the offset of the first character in buffer; the bound keeps the pointer inside the
    // array.
    QByteArray text(buffer + qMin<uint>(start, sizeof buffer - 1));
    text.append(QByteArray(int(qMin(pad, MAX_PAD)), ' '));
    const int n = text.size();
    // Centring shares the outer blanks between both sides and keeps the width n: "12.34" with pad
    // 3 has 0 leading and 3 trailing blanks, so it moves to position 1. BLANK_DIGIT is not a space
    // and counts as part of the inner text.
    if (centre && n > 0) {
        int leading = 0;
        while (leading < n && text.at(leading) == ' ')
            ++leading;
        int trailing = 0;
        while (trailing < n - leading && text.at(n - 1 - trailing) == ' ')
            ++trailing;
        const QByteArray inner = text.mid(leading, n - leading - trailing);
        text.fill(' ');
        text.replace((leading + trailing) / 2, inner.size(), inner);
    }
    QByteArray frame = lineHead(address, 'S');
    sendData(frame, n, text.constData(), true);
}

bool DeviceDisplayboard::onlySecondsFor(const boost::optional<bool> &onlySeconds) const
{
    // A set override wins even when it is false; with neither override nor board data the answer
    // is false.
    if (onlySeconds)
        return *onlySeconds;
    const BoardDataSource *data = boardData();
    return data && data->isOnlySeconds();
}

void DeviceDisplayboard::sendRawFrame(const char *frame)
{
    const QByteArray bytes(frame);
    QMutexLocker locker(&m_deviceMutex);
    echo(bytes, true);
    emit sendSocketData(bytes);
}

void DeviceDisplayboard::sendSpotCommand(const char *command)
{
    QByteArray frame(command);
    sendData(frame, 0, nullptr, true);
}

void DeviceDisplayboard::sendAutoConfigMode(uint mode)
{
    QByteArray frame;
    frame.append(ESC).append(' ').append('U').append(char('0' + mode % 10));
    sendData(frame, 0, nullptr, true);
}

void DeviceDisplayboard::sendAutoConfigSpeed()
{
    // Stays 0 without an application or serial object. A missing map entry also reads as 0, and
    // QMap's [] then adds it to the map.
    int speed = 0;
    Application *application = applicationPointer.data();
    if (Serial *serial = application ? application->serial() : nullptr)
        serial->serialSpeed.update([&speed](QMap<int, int> &speeds) { speed = speeds[SerialEnum::SER_PCB]; });
    QByteArray frame;
    frame.append(ESC).append('*').append('a').append(QByteArray::number(speed));
    sendData(frame, 0, nullptr, true);
}

void DeviceDisplayboard::tab_led_autocfg_setparams(uint row, uint column, uint direction_up)
{
    char parameters[5] = {};
    // Four characters and the NUL fill the array exactly, which holds only because values out of
    // range become 0: row 7, column 3, direction 1 gives "0731", row 20 gives "00".
    std::snprintf(parameters, sizeof parameters, "%02u%u%i", row < 16 ? row : 0u, column < 5 ? column : 0u,
                  direction_up == 1 ? 1 : 0);
    QByteArray frame;
    frame.append(ESC).append('*').append('b');
    sendData(frame, int(std::strlen(parameters)), parameters, true);
}

void DeviceDisplayboard::parseBoardInput(int length, const char *buffer)
{
    if (length <= 0 || !buffer)
        return;
    const QByteArray line(buffer, length);
    const char first = line.at(0);
    QMutexLocker locker(&m_deviceMutex);
    if (length == 24 && line.at(23) == CR) {
        if (first >= 'A' && first <= 'Z') {
            // 'A' becomes address 1 here, but 0 in the 20 and 22 byte lines below.
            emit displayboardDataInternal(first - 0x40, 0, withoutCr(QString::fromLatin1(line.mid(1))));
        } else {
            // Byte 3 is blanked in a copy, because line itself is still to be forwarded unchanged.
            QByteArray whole = line;
            whole[3] = ' ';
            emit displayboardDataInternal(0, 0, withoutCr(QString::fromLatin1(whole)));
        }
    } else if ((length == 20 || length == 22) && line.at(length - 1) == CR) {
        if (first == 'L') {
            for (int n = 0; n < EMULATOR_LINES; ++n)
                emit displayboardDataInternal(0, 0, QString(21, QLatin1Char(' ')));
        } else {
            QString text = withoutCr(QString::fromLatin1(line.mid(1)));
            // Without first byte and CR, 20 bytes leave 18 characters and 22 leave 20; the two
            // blanks make both echoes equally wide.
            if (length == 20)
                text += QLatin1String("  ");
            emit displayboardDataInternal(first - 'A', 0, text);
        }
    } else if (length >= 2 && first == SOH && line.at(1) == DC4 && line.at(length - 1) == EOT) {
        int lines = 0;
        // Line feeds from byte 7 on choose the echo address: three of them give address 3, with
        // the text starting at byte 10.
        while (7 + lines < length && line.at(7 + lines) == LF)
            ++lines;
        QByteArray text = line.mid(7 + lines);
        text.replace(EOT, QByteArray()).replace(QByteArray(" \x02"), QByteArray());
        emit displayboardDataInternal(lines, 0, QString::fromLatin1(text));
    }
    // Reached by unrecognised lines too: they are forwarded without an echo.
    emit sendSocketData(line);
}

void DeviceDisplayboard::showOnStartClock(const QString &text)
{
    if (m_runningRace)
        StartLightDrive::installed().showOnStartClock(*m_runningRace, text);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
