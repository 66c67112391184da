/*
 * Keeps a picture of the displayboards as a grid of round dots, following what the device draws.
 * Signals of the device arrive as queued calls, change a map of lit dots and repaint only the dots
 * that differ. Finished changes go to the image provider, followed by a signal of the owner; while
 * the picture is locked or a draw is held back they collect until a later draw or the unlocking.
 * The map, the picture and the flags are shared under one mutex, which the painting and hand-out
 * helpers expect to be held already.
 */
#include "boards/emulatordisplayboardthread.h"

#include "app/application.h"
#include "app/imageprovider.h"
#include "boards/boardfonts.h"
#include "boards/devicedisplayboard.h"
#include "entities/vek3enum.h"
#include "links/linkslogging.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QColor BACKGROUND(54, 54, 54);
const QColor SEPARATOR(80, 80, 80);

} // namespace

EmulatorDisplayboardThread::EmulatorDisplayboardThread(DeviceDisplayboard *owner)
    : m_owner(owner)
{
    // Queued like the drawing, so drawings posted to this object before the quit are handled
    // first.
    connect(this, &EmulatorDisplayboardThread::quit, this, &EmulatorDisplayboardThread::quitHandler,
            Qt::QueuedConnection);
    // Connected here, before the thread starts, so that nothing drawn in
    // between is lost.
    connect(owner, &DeviceDisplayboard::drawText, this, &EmulatorDisplayboardThread::onDrawText,
            Qt::QueuedConnection);
    connect(owner, &DeviceDisplayboard::resetRect, this, &EmulatorDisplayboardThread::onResetRect,
            Qt::QueuedConnection);
    connect(owner, &DeviceDisplayboard::lockEmulatorDisplayboardImage, this,
            &EmulatorDisplayboardThread::onLockEmulatorDisplayboardImage, Qt::QueuedConnection);
    if (RunningRace *race = owner->runningRace()) {
        connect(race, &RunningRace::emulatorDisplayboardColumnsChanged, this,
                &EmulatorDisplayboardThread::recreateImage, Qt::QueuedConnection);
        connect(race, &RunningRace::emulatorDisplayboardRowsChanged, this,
                &EmulatorDisplayboardThread::recreateImage, Qt::QueuedConnection);
    }
    // A direct call, so a picture exists before the first drawing arrives.
    recreateImage();
}

// Empty because the work is done in the slots, which need a running event loop.
void EmulatorDisplayboardThread::process() {}

void EmulatorDisplayboardThread::quitHandler()
{
    QMutexLocker locker(&m_mutex);
    m_quit = true;
    emit finished();
}

QImage EmulatorDisplayboardThread::picture() const
{
    QMutexLocker locker(&m_mutex);
    // A deep copy made under the lock, so the caller's image stays as it is while painting goes
    // on.
    return m_picture.copy();
}

bool EmulatorDisplayboardThread::isLit(int column, int row) const
{
    QMutexLocker locker(&m_mutex);
    // A dot that was never drawn has no entry and counts as dark; reading it adds none.
    return m_dots.value(keyOf(column, row), false);
}

void EmulatorDisplayboardThread::recreateImage()
{
    QMutexLocker locker(&m_mutex);
    const RunningRace *race = m_owner->runningRace();
    int columns = race ? race->emulatorDisplayboardColumns() : 1;
    int rows = race ? race->emulatorDisplayboardRows() : 1;
    if (columns < 1 || columns > MAX_COLUMNS || rows < 1 || rows > MAX_ROWS) {
        qCWarning(lcLinks) << "The board emulator holds 1 to" << MAX_COLUMNS << "boards across and 1 to" << MAX_ROWS
                           << "down, not" << columns << "x" << rows << (m_picture.isNull() ? "" : ": picture kept");
        // A wrong size leaves an existing picture and its dots untouched. Only when there is no
        // picture yet is the size brought into range, for example 0 columns to 1, since later
        // painting needs an image.
        if (!m_picture.isNull())
            return;
        columns = qBound(1, columns, MAX_COLUMNS);
        rows = qBound(1, rows, MAX_ROWS);
    }
    // The lit dots are forgotten along with the old picture, so a new size starts dark until the
    // boards are drawn again.
    m_dots.clear();
    const int width = columns * m_boardWidth;
    const int height = rows * m_boardHeight;
    m_picture = QImage(width, height, QImage::Format_RGB32);
    m_picture.fill(BACKGROUND);
    for (int row = 0; row < rows * m_boardDotRows; ++row) {
        for (int column = 0; column < columns * m_boardDotColumns; ++column)
            paintDot(column, row, false);
    }
    const QRgb separator = SEPARATOR.rgb();
    for (int j = 1; j < rows; ++j) {
        // The line is two pixels thick, one on each side of the joint between two boards. It is
        // drawn after the dots so that it lies on top.
        for (const int y : {m_boardHeight * j, m_boardHeight * j - 1}) {
            QRgb *line = reinterpret_cast<QRgb *>(m_picture.scanLine(y));
            std::fill(line, line + width, separator);
        }
    }
    for (int j = 1; j < columns; ++j) {
        for (const int x : {m_boardWidth * j, m_boardWidth * j - 1}) {
            for (int y = 0; y < height; ++y)
                reinterpret_cast<QRgb *>(m_picture.scanLine(y))[x] = separator;
        }
    }
    m_changed = false;
    giveOut();
}

// A filled circle of the dot size, its bounding square at (1 + 5c, 1 + 5r).
void EmulatorDisplayboardThread::paintDot(int column, int row, bool lit)
{
    const int left = 1 + m_dotPitch * column;
    const int top = 1 + m_dotPitch * row;
    // Dots beyond the picture are skipped here, since the scan lines are written without a further
    // bounds test.
    if (column < 0 || row < 0 || left + m_dotSize > m_picture.width() || top + m_dotSize > m_picture.height())
        return;
    const QRgb colour = (lit ? m_onColor : m_offColor).rgb();
    const int last = m_dotSize - 1;
    for (int dy = 0; dy < m_dotSize; ++dy) {
        QRgb *line = reinterpret_cast<QRgb *>(m_picture.scanLine(top + dy));
        for (int dx = 0; dx < m_dotSize; ++dx) {
            const bool corner = (dx == 0 || dx == last) && (dy == 0 || dy == last);
            // Leaving out the four corners makes the square look round. Below size 3 every pixel
            // is a corner, so the dot would vanish without the second condition.
            if (!corner || m_dotSize < 3)
                line[left + dx] = colour;
        }
    }
}

void EmulatorDisplayboardThread::onDrawText(int displayboardType, int x, int y, QString text, uint operation,
                                            uint font, bool isUnicode)
{
    const RunningRace *race = m_owner->runningRace();
    if (race && race->emulatorDisplayboardType() != Vek3Enum::EMULATOR_DISP_TYPE_GRAPHIC)
        return;
    QMutexLocker locker(&m_mutex);
    if (const BoardFont *face = BoardFont::find(displayboardType, font, isUnicode)) {
        const QByteArray bytes = text.toLatin1();
        QVector<const BoardFont::Glyph *> glyphs;
        glyphs.reserve(bytes.size());
        for (const char byte : bytes)
            glyphs.append(&face->glyphForByte(uchar(byte)));
        for (int i = 0; i < face->height(); ++i) {
            // The cursor restarts in each pixel row and runs on across the glyphs: after widths 5
            // and 3 the third glyph starts at x + 8.
            int cursor = 0;
            for (const BoardFont::Glyph *glyph : qAsConst(glyphs)) {
                for (int bitIndex = 0; bitIndex < glyph->width; ++bitIndex, ++cursor) {
                    bool &dot = m_dots[keyOf(x + cursor, y + i)];
                    const bool previous = dot;
                    const bool bit = glyph->bit(i, bitIndex);
                    // Without flags the glyph's bit replaces the dot, so an unset bit darkens a
                    // lit one. With XOR alone a set bit flips the dot and an unset bit leaves it.
                    const bool q = (operation & (INVERT | AND)) ? (bit || previous) : bit;
                    bool r = (operation & AND) ? (q && previous) : q;
                    if (operation & INVERT)
                        r = !r;
                    const bool s = (operation & XOR) ? (r != previous) : r;
                    if (s != previous) {
                        dot = s;
                        paintDot(x + cursor, y + i, s);
                        m_changed = true;
                    }
                }
            }
        }
    }
    // Reached even if no font was found or the text is empty, so such a call can still give out
    // changes held back earlier.
    handOut(operation);
}

void EmulatorDisplayboardThread::onResetRect(int x, int y, int width, int height, uint operation)
{
    QMutexLocker locker(&m_mutex);
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            // A look-up that adds no entries: dots missing from the map are dark already.
            const auto found = m_dots.find(keyOf(column, row));
            if (found != m_dots.end() && *found) {
                *found = false;
                paintDot(column, row, false);
                m_changed = true;
            }
        }
    }
    handOut(operation);
}

void EmulatorDisplayboardThread::onLockEmulatorDisplayboardImage(bool lock)
{
    QMutexLocker locker(&m_mutex);
    m_locked = lock;
    if (m_changed && !lock) {
        m_changed = false;
        giveOut();
    }
}

void EmulatorDisplayboardThread::handOut(uint operation)
{
    // The change flag stays set on this way out, so the pending dots go out with a later draw or
    // the unlocking.
    if (m_locked || !m_changed || (operation & HOLD_BACK))
        return;
    m_changed = false;
    giveOut();
}

void EmulatorDisplayboardThread::giveOut()
{
    Application *application = applicationPointer.data();
    // The provider gets the picture before the signal goes out, so a receiver that then fetches
    // the image finds the new one. The signal is sent even without a provider.
    if (ImageProvider *provider = application ? application->imageProvider() : nullptr)
        provider->updateImage(m_picture);
    emit m_owner->setEmulatorDisplayboardImage(QString());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
