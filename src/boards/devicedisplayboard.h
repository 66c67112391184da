#pragma once
// The race's displayboard object's frame writer, a member of the board: the
// board frames. The frames go out as sendSocketData, to the board link once one is made
// (BoardLinkServer). The writers turn a
// line of text, a time, a clear or a picture into a frame; character lines are echoed to the alpha emulator of the user
// interface (displayboardData), graphic drawing goes to the dot-matrix
// emulator worker this object owns ("EmulatorDisplayboard thread").
//
// Board text is Latin-1 on the wire and in the echo; the byte 0xFF in a time
// is the blank digit, a dark position that keeps its width.
//
// Thread rules: created and destroyed on the GUI thread. The
// writers may be called from any thread: formatting runs in the caller's
// thread, and a frame is echoed and emitted under the recursive device
// mutex, so the frames of two threads reach the clients whole and in order.
// Clients and the emulator are reached through queued connections.

#include "boards/boarddatasource.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QObject>

#include <boost/optional.hpp>

#include <atomic>
#include <cstdarg>
#include <memory>

class QImage;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BoardLinkServer;
class EmulatorDisplayboardThread;
class RunningRace;

class DeviceDisplayboard : public QObject
{
    Q_OBJECT
public:
    // The board index that addresses every board (the blank letter).
    static constexpr int ALL_BOARDS = 0xFF;
    // A dark digit or separator that keeps its width.
    static constexpr char BLANK_DIGIT = char(0xFF);

    static constexpr char ESC = 0x1B;
    static constexpr char ETX = 0x03;
    static constexpr char TAB = 0x09;
    static constexpr char STX = 0x02;

    // race: the open race (not owned; null for a board without one).
    explicit DeviceDisplayboard(RunningRace *race, QObject *parent = nullptr);
    ~DeviceDisplayboard() override;

    RunningRace *runningRace() const { return m_runningRace; }
    // What the layouts read of the race; null for a board without a race
    // until it is given one.
    BoardDataSource *boardData() const { return m_boardData.get(); }
    EmulatorDisplayboardThread *emulator() const { return m_emulator; }

    // The board link every frame goes to, made on the first call (GUI
    // thread): a board that never links, as in the goldens, has no server.
    // A failed listen leaves the writers and the emulator working.
    BoardLinkServer &boardLink();

    // --- character boards. address: board index in the high byte (255: all
    // boards), column 0-99 in the low byte.
    void writeLine(uint address, const char *format, ...);
    void writeUnicodeLine(uint address, const char *format, ...);
    // A finished Latin-1 text as a character line, for callers that format
    // their own text (the devices): the bytes writeLine sends for "%s".
    void writeText(uint address, const QByteArray &text);
    // The time as a character line; pad blanks (up to 9) follow it; centre
    // moves its inner characters to the middle of its width.
    void writeTimeLine(uint address, uint flags, uint pad, const boost::optional<qint64> &time, char *previous,
                       char sign, const boost::optional<bool> &onlySeconds, bool centre);

    // --- graphic boards: the emulator draws; coordinates wrap and sizes are
    // cut to the board type's reach.
    void drawGraphicText(int boardType, uint x, uint y, uint operation, uint font, const char *format, ...);
    void drawGraphicTextV(int boardType, uint x, uint y, uint operation, uint font, const char *format,
                          va_list values);
    void drawGraphicTextInTextUnits(int boardType, uint x, uint y, uint operation, uint font, const char *format,
                                    ...);
    // A finished Latin-1 text drawn as drawGraphicTextInTextUnits draws "%s".
    void drawTextInTextUnits(int boardType, uint x, uint y, uint operation, uint font, const QByteArray &text);
    void drawUnicodeTextInTextUnits(int boardType, uint x, uint y, uint operation, uint font, const QString &text);
    // width (pixels) 0: the time is not fitted.
    void drawTimeText(int boardType, uint x, uint y, uint operation, uint font, int width, uint flags, uint pad,
                      const boost::optional<qint64> &time, char *previous, char sign,
                      const boost::optional<bool> &onlySeconds);
    void drawGraphicTextFields(int boardType, uint x, uint y, uint operation, uint font, int width, uint flags,
                               uint pad, const boost::optional<qint64> &time, char *previous, char sign,
                               const boost::optional<bool> &onlySeconds);
    void clearRect(int boardType, uint x, uint y, uint width, uint height, uint operation);
    void clearRectInTextUnits(int boardType, uint x, uint y, uint width, uint height, uint operation);
    // The text rendered into a picture and sent as a bitmap frame.
    void tab_g_unicode(int boardType, uint x, uint y, uint operation, uint font, const QString &text,
                       bool fullHeight, uint width);
    // A bitmap frame of a monochrome picture: lit where a pixel's index is 1.
    void tab_image(int boardType, uint x, uint y, uint width, uint height, uint operation, const QImage &picture);

    // Cuts text to what fits in width (text units on board type 13, turned
    // into pixels and written back; pixels otherwise), from the left or,
    // with keepRight, from the right end. The characters kept.
    static int fitTextToWidth(int boardType, QString &text, int &width, uint font, bool keepRight);
    // The width of one character in a board font; fonts without widths: 0.
    static int boardCharacterWidth(int boardType, uint font, ushort code);
    // Text units (810 x 384, rows of 24) to the pixels of types 13 and 15.
    static void textUnitsToPixels(uint &x, uint &y);
    // The override when set, else the open race's isOnlySeconds.
    bool onlySecondsFor(const boost::optional<bool> &onlySeconds) const;

    // --- frames
    // Appends length bytes of data to frame, then (withChecksum) ETX and the
    // checksum, echoes it and sends it to every board link.
    void sendData(QByteArray &frame, int length, const char *data, bool withChecksum);
    // A NUL-terminated frame sent as it is, with the echo.
    void sendRawFrame(const char *frame);
    // A NUL-terminated command sent with the trailer.
    void sendSpotCommand(const char *command);
    void sendAutoConfigMode(uint mode);
    void sendAutoConfigSpeed();
    Q_INVOKABLE void tab_led_autocfg_setparams(uint row, uint column, uint direction_up);
    // A line of another maker's board protocol: echoed, sent unchanged.
    void parseBoardInput(int length, const char *buffer);
    // Framed for the start clock (TAB, ESC, text, STX) and sent, when the
    // race has a start light.
    void showOnStartClock(const QString &text);

    // Where a byte frame's checksum comes from: the 8-bit sum plus ETX,
    // masked to 7 bits.
    static char checksumOf(const QByteArray &bytes, int extra);

    // Times on character boards without ':' and '.'.
    std::atomic<bool> isTimeWithoutPoint{false};

    // Replaces what the writers read of the race (the board's table in a
    // test); call it while nothing writes.
    void setBoardData(std::unique_ptr<BoardDataSource> data) { m_boardData = std::move(data); }

signals:
    void sendSocketData(QByteArray sendData);
    void displayboardData(int address, int x, QString text);
    void displayboardDataInternal(int address, int x, QString text);
    void lockEmulatorDisplayboardImage(bool lock);
    void drawText(int displayboardType, int x, int y, QString text, uint operation, uint font, bool isUnicode);
    void resetRect(int x, int y, int width, int height, uint operation);
    void setEmulatorDisplayboardImage(QString image);

private:
    // The character-line frame head: ESC, letter, kind, two column digits.
    static QByteArray lineHead(uint address, char kind);
    void echo(const QByteArray &frame, bool onlyCharacterRules);
    void emitDrawText(int boardType, uint x, uint y, const QString &text, uint operation, uint font,
                      bool isUnicode);
    void startEmulatorThread();

    RunningRace *const m_runningRace;
    std::unique_ptr<BoardDataSource> m_boardData;
    BoardLinkServer *m_link = nullptr;
    QMutex m_deviceMutex{QMutex::Recursive};
    EmulatorDisplayboardThread *m_emulator = nullptr;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
