#pragma once
// The dot-matrix emulator of the graphic boards: keeps the state of every
// dot it was asked to touch and paints the boards' picture, which it hands to
// the application's image provider "images" whenever it changed (unless a
// batch of drawing holds it back). The picture holds the race's emulator
// columns x rows boards of 128 x 32 dots, each dot 5 pixels apart.
//
// Thread rules: lives on the "EmulatorDisplayboard thread" of its owner,
// whose signals reach its slots queued; the first recreateImage runs in the
// constructor. Every slot holds the worker mutex; picture() may be called
// from any thread.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DeviceDisplayboard;

class EmulatorDisplayboardThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int BOARD_DOT_COLUMNS = 128;
    static constexpr int BOARD_DOT_ROWS = 32;
    static constexpr int DOT_PITCH = 5;
    static constexpr int DOT_SIZE = 3;
    // A type-13 board's reach: 1152 x 512 dots.
    static constexpr int MAX_COLUMNS = 9;
    static constexpr int MAX_ROWS = 16;
    // Operation bits.
    static constexpr uint INVERT = 0x01;
    static constexpr uint AND = 0x02;
    static constexpr uint XOR = 0x04;
    static constexpr uint HOLD_BACK = 0x80;

    explicit EmulatorDisplayboardThread(DeviceDisplayboard *owner);

    // A copy of the picture as painted now.
    QImage picture() const;
    // Whether the dot is lit (false for one never touched).
    bool isLit(int column, int row) const;

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();
    void recreateImage();
    void onDrawText(int displayboardType, int x, int y, QString text, uint operation, uint font, bool isUnicode);
    void onResetRect(int x, int y, int width, int height, uint operation);
    void onLockEmulatorDisplayboardImage(bool lock);

private:
    static quint64 keyOf(int column, int row) { return (quint64(quint32(row)) << 32) | quint32(column); }
    void paintDot(int column, int row, bool lit);
    // To the image provider, when unlocked, changed and not held back.
    void handOut(uint operation);
    void giveOut();

    bool m_quit = false;
    int m_boardDotRows = BOARD_DOT_ROWS;
    int m_boardDotColumns = BOARD_DOT_COLUMNS;
    int m_dotSize = DOT_SIZE;
    int m_dotPitch = DOT_PITCH;
    int m_boardWidth = BOARD_DOT_COLUMNS * DOT_PITCH;
    int m_boardHeight = BOARD_DOT_ROWS * DOT_PITCH;
    const QColor m_offColor{64, 64, 64};
    const QColor m_onColor{255, 0, 0};
    QImage m_picture;
    bool m_changed = false;
    bool m_locked = false;
    DeviceDisplayboard *const m_owner;
    mutable QMutex m_mutex;
    // Keyed by dot row and column: true = lit.
    QHash<quint64, bool> m_dots;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
