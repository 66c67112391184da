// The displayboard link as the boards meet it: frames captured by loopback
// clients, the echo to the alpha emulator, the lines of other makers'
// boards, the text-unit grid and the fitting, and the link's life (loopback
// by default, a failed listen, the port freed on close, a stalled client,
// the limit of boards).

#include "outsideaddress.h"
#include "stalledclient.h"
#include "testmain.h"
#include "trywait.h"

#include "boardfixture.h"

#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "links/socketthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QCoreApplication>
#include <QImage>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <unistd.h>

using namespace Wenlo::Vek3::UI;
using BoardsTest::BoardFixture;
using BoardsTest::WAIT_MS;

namespace {

// One echo signal, with its arguments in the order in which the signal carries them.
struct Echo
{
    int address;
    int x;
    QString text;
};

QList<Echo> echoesOf(QSignalSpy &spy)
{
    QList<Echo> echoes;
    for (const QList<QVariant> &arguments : qAsConst(spy))
        echoes.append({arguments.at(0).toInt(), arguments.at(1).toInt(), arguments.at(2).toString()});
    return echoes;
}

} // namespace

class TestDisplayboardLink : public QObject
{
    Q_OBJECT

private slots:
    void framesOfTheWriters();
    void boardTextIsLatin1();
    void echoReadsOnlyTheFrame_data();
    void echoReadsOnlyTheFrame();
    void spotAndStartClock();
    void otherMakersLines_data();
    void otherMakersLines();
    void textUnits_data();
    void textUnits();
    void coordinatesWrapByBoardType();
    void fitTextToWidthFromBothEnds();
    void timeLineCentredAndWithoutPoints();
    void clientsGetWholeFramesFromTwoThreads();
    void listensOnLoopbackAndClosingFreesThePort();
    void aClientThatNeverReadsIsDropped();
    void boardsPastTheLimitAreRefused();
    void boardsFromAnotherHostOnlyWhenListed();
};

// Compares the bytes a client receives with frames put together by hand. A line is ESC, the line
// letter, 'S', two digits for the column, the text, the end byte 03 and a check byte. The check
// byte is the sum of all bytes before it, cut to 7 bits. For "AB" at 0x0001 the sum is 406, and
// 406 - 3 * 128 = 22, or 0x16.
void TestDisplayboardLink::framesOfTheWriters()
{
    BoardFixture f;
    QTcpSocket *client = f.connectClient();
    QVERIFY(client);
    QSignalSpy echoes(&f.board, &DeviceDisplayboard::displayboardData);

    f.board.writeLine(0x0001, "AB");
    // The line letter is 'A' plus the high byte of the address, but 0xFF gives a blank instead.
    // The echo takes 'A' off again, so it reports 32 - 65 = -33 for this line.
    f.board.writeLine(0xFF05, "%s", "x");
    // The argument is UTF-8 and goes out as 16-bit characters, high byte first, so the two bytes
    // C3 A9 become 00 E9.
    f.board.writeUnicodeLine(0x0100, "%s", "\xc3\xa9");
    QImage picture(2, 10, QImage::Format_Mono);
    picture.fill(0);
    picture.setPixel(0, 0, 1);
    picture.setPixel(1, 9, 1);
    // A width of 0 sends nothing: the expected bytes hold one image, that of the next call.
    f.board.tab_image(1, 2, 3, 0, 10, 0, picture);
    f.board.tab_image(1, 2, 3, 2, 10, 5, picture);

    QByteArray expected("\x1b" "AS01AB\x03\x16", 9);
    expected += QByteArray("\x1b" " S05x\x03", 7) + char((0x1B + 0x20 + 0x53 + 0x30 + 0x35 + 'x' + 3) & 0x7F);
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end.
    const QByteArray unicodeLine("\x1b" "BH00\x00\xe9", 7);
    int sum = 0;
    for (const char byte : unicodeLine)
        sum += uchar(byte);
    expected += unicodeLine + QByteArray("$\x03\x03", 3) + char((sum + 0x24 + 3 + 3) & 0x7F);
    // The numbers go out as 16 bits, low byte first: 2, 3, 5, then width 2 and height 10. The
    // pixels follow column by column, two bytes for ten rows, with the top pixel in the lowest
    // bit. Pixel (0, 0) gives 01 00, and pixel (1, 9) sets bit 9 and gives 00 02.
    const QByteArray image("\x1b@I\x02\x00\x03\x00\x05\x00\x02\x00\x0a\x00"
                           "\x01\x00\x00\x02",
                           17);
    sum = 0;
    for (const char byte : image)
        sum += uchar(byte);
    expected += image + '\x03' + char((sum + 3) & 0x7F);

    QCOMPARE(f.receive(*client, expected.size()), expected);
    // The two echoes are those of the writeLine() calls. They may arrive later than the frames and
    // are waited for.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(echoes.count(), 2, WAIT_MS);
    const QList<Echo> got = echoesOf(echoes);
    QCOMPARE(got.at(0).address, 0);
    QCOMPARE(got.at(0).x, 1);
    QCOMPARE(got.at(0).text, QStringLiteral("AB"));
    QCOMPARE(got.at(1).address, -33);
    QCOMPARE(got.at(1).x, 5);
    QCOMPARE(got.at(1).text, QStringLiteral("x"));
}

// The blank digit and accented letters stay one byte each, whatever the
// machine's locale, on the wire and in the echo.
void TestDisplayboardLink::boardTextIsLatin1()
{
    DeviceDisplayboard board(nullptr);
    QSignalSpy frames(&board, &DeviceDisplayboard::sendSocketData);
    QSignalSpy echoes(&board, &DeviceDisplayboard::displayboardData);
    QSignalSpy drawn(&board, &DeviceDisplayboard::drawText);

    // The format is taken byte by byte, so FF stays FF, while the argument is UTF-8 and shrinks
    // from C3 A9 to the single byte E9.
    board.writeLine(0x0000, "\xff%s", "\xc3\xa9");
    // The literal is split because the digit 2 would otherwise be read as part of the hex escape.
    board.writeLine(0x0000, "1\xff" "2");
    board.drawGraphicText(13, 0, 0, 0, 4, "%d\xff", 7);

    // Two frames for three calls: drawn text leaves through the drawText signal and not as a
    // frame.
    QCOMPARE(frames.count(), 2);
    // The text starts at byte 5, after ESC, the line letter, 'S' and the two column digits.
    QCOMPARE(frames.at(0).at(0).toByteArray().mid(5, 2), QByteArray("\xff\xe9"));
    QCOMPARE(frames.at(1).at(0).toByteArray().mid(5, 3), QByteArray("1\xff" "2"));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(echoes.count(), 2, WAIT_MS);
    QCOMPARE(echoes.at(0).at(2).toString(), QString::fromLatin1("\xff\xe9"));
    QCOMPARE(drawn.at(0).at(3).toString(), QString::fromLatin1("7\xff"));
}

// Frames that end early or lack their end bytes. The echo must make do with the bytes that are
// there and leave the text empty where the frame stops before it.
void TestDisplayboardLink::echoReadsOnlyTheFrame_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("text");

    QTest::newRow("line of 6") << QByteArray("\x1b" "AS01X") << 0 << 1 << QStringLiteral("X");
    // The letter still gives the address, 'C' - 'A' = 2, but the column digits are missing, and x
    // falls back to 0.
    QTest::newRow("line of 3") << QByteArray("\x1b" "CS") << 2 << 0 << QString();
    QTest::newRow("start clock, short") << QByteArray("\t\x1b" "12") << 0 << 0 << QString();
    QTest::newRow("Omega of 9") << QByteArray::fromHex("011352204624021041") << 0 << 0 << QString();
    QTest::newRow("Omega of 20") << QByteArray::fromHex("0113522046240210414243443132333435363738") << 0 << 0
                                 << QStringLiteral("12345678");
    QTest::newRow("Longines") << QByteArray("$CST>xxxABCDEFyy") << 0 << 0 << QStringLiteral("ABCDEF");
}

void TestDisplayboardLink::echoReadsOnlyTheFrame()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, address);
    QFETCH(int, x);
    QFETCH(QString, text);

    DeviceDisplayboard board(nullptr);
    QSignalSpy frames(&board, &DeviceDisplayboard::sendSocketData);
    // This signal has come by the time sendData() returns, so the count is checked without
    // waiting. The tests that spy on displayboardData wait for it.
    QSignalSpy echoes(&board, &DeviceDisplayboard::displayboardDataInternal);
    QByteArray bytes;
    // The length is passed along with the bytes, and the frame must go out unchanged, whatever its
    // layout.
    board.sendData(bytes, frame.size(), frame.constData(), false);
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).toByteArray(), frame);
    QCOMPARE(echoes.count(), 1);
    QCOMPARE(echoes.at(0).at(0).toInt(), address);
    QCOMPARE(echoes.at(0).at(1).toInt(), x);
    QCOMPARE(echoes.at(0).at(2).toString(), text);
}

void TestDisplayboardLink::spotAndStartClock()
{
    // A race with no entity behind it, just enough for the board to reach the start light through
    // it.
    RunningRace race(nullptr, Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Race>(), false);
    Sema startLight;
    race.sema = &startLight;
    DeviceDisplayboard board(&race);
    QSignalSpy frames(&board, &DeviceDisplayboard::sendSocketData);
    QSignalSpy echoes(&board, &DeviceDisplayboard::displayboardDataInternal);

    board.sendSpotCommand("\x1b P01");
    // The start light frames the clock's text and sends it through the
    // start clock, which this race without an application lacks.
    board.showOnStartClock(QStringLiteral("12:00 \u00e9"));
    board.sendAutoConfigMode(3);
    board.tab_led_autocfg_setparams(17, 4, 1);
    // The start light is destroyed before the race, being declared after it, so the race must not
    // keep the pointer.
    race.sema = nullptr;

    // Three frames for four calls, since the text for the start clock is not sent by the board
    // itself.
    QCOMPARE(frames.count(), 3);
    // The command is given without its end. The board adds the end byte 03 and the check byte,
    // formed like that of a text line.
    QCOMPARE(frames.at(0).at(0).toByteArray(), QByteArray("\x1b P01\x03") + char((0x1B + 0x20 + 0x50 + 0x30 + 0x31 + 3) & 0x7F));
    QCOMPARE(frames.at(1).at(0).toByteArray().left(4), QByteArray("\x1b U3"));
    QCOMPARE(frames.at(2).at(0).toByteArray().left(7), QByteArray("\x1b*b0041"));
    // The echo reads the spot command by the same positions as a line: the blank gives 32 - 65 =
    // -33, the digits "01" give x = 1, and no text is left.
    QCOMPARE(echoes.at(0).at(0).toInt(), -33);
    QCOMPARE(echoes.at(0).at(1).toInt(), 1);
    QCOMPARE(echoes.at(0).at(2).toString(), QString());
}

void TestDisplayboardLink::otherMakersLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("echoCount");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("text");

    // The length and the first byte select the layout. Here the letter and both carriage returns
    // are dropped, which leaves 19 + 2 = 21 characters.
    QTest::newRow("24, letter") << QByteArray("A1234567890123456789\r12\r") << 1 << 1
                                << QStringLiteral("123456789012345678912");
    // The line starts with a digit, so it is taken whole but for the final carriage return. The
    // fourth character, '6', comes out as a blank.
    QTest::newRow("24, other") << QByteArray("9876543210abcdefghijklm\r") << 1 << 0
                               << QStringLiteral("987 543210abcdefghijklm");
    // The 18 characters after the letter are filled up with two blanks to 20.
    QTest::newRow("20, letter") << QByteArray("A123456789012345678\r") << 1 << 0
                                << QStringLiteral("123456789012345678  ");
    // The letter gives the address here, 'C' - 'A' = 2.
    QTest::newRow("22, letter") << QByteArray("C12345678901234567890\r") << 1 << 2
                                << QStringLiteral("12345678901234567890");
    // This line brings sixteen echoes, all of them 21 blanks at address 0, and its digits are not
    // shown.
    QTest::newRow("20, L") << QByteArray("L123456789012345678\r") << 16 << 0 << QString(21, QLatin1Char(' '));
    // The address is the number of line feeds, here 2. Of the part after them the blank and the
    // control bytes are left out, so "TI", blank, 02, "ME" reads as "TIME".
    QTest::newRow("SOH DC4, two line feeds") << QByteArray("\x01\x14" "abcde\n\nTI \x02ME\x04") << 1 << 2
                                             << QStringLiteral("TIME");
    // The length is right but the closing carriage return is missing, so there is no echo.
    QTest::newRow("24 without CR") << QByteArray("A12345678901234567890123") << 0 << 0 << QString();
    QTest::newRow("one byte") << QByteArray("\x01") << 0 << 0 << QString();
}

void TestDisplayboardLink::otherMakersLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, echoCount);
    QFETCH(int, address);
    QFETCH(QString, text);

    DeviceDisplayboard board(nullptr);
    QSignalSpy frames(&board, &DeviceDisplayboard::sendSocketData);
    QSignalSpy echoes(&board, &DeviceDisplayboard::displayboardDataInternal);
    board.parseBoardInput(line.size(), line.constData());
    // The line is passed on to the clients unchanged in every row, also when it brings no echo.
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).toByteArray(), line);
    QCOMPARE(echoes.count(), echoCount);
    for (const Echo &echo : echoesOf(echoes)) {
        QCOMPARE(echo.address, address);
        QCOMPARE(echo.x, 0);
        QCOMPARE(echo.text, text);
    }
}

void TestDisplayboardLink::textUnits_data()
{
    QTest::addColumn<uint>("x");
    QTest::addColumn<uint>("y");
    QTest::addColumn<uint>("pixelX");
    QTest::addColumn<uint>("pixelY");

    // The grid of 810 by 384 text units maps onto 1152 by 512 pixels, so x grows by 64/45 and y by
    // 4/3. 90 gives 128. 8 would give 10.67 and comes out as 11.
    QTest::newRow("90, 8") << 90u << 8u << 128u << 11u;
    QTest::newRow("810, 12") << 810u << 12u << 1152u << 16u;
    // 16 * 4 / 3 is 21.33 and comes out as 22, so y is rounded up here and not to the nearest
    // pixel.
    QTest::newRow("0, 16") << 0u << 16u << 0u << 22u;
    QTest::newRow("0, 24") << 0u << 24u << 0u << 32u;
    QTest::newRow("0, 40") << 0u << 40u << 0u << 54u;
    // The small value 5 stays 5, where the rounding of the other rows would give 7.
    QTest::newRow("0, 5") << 0u << 5u << 0u << 5u;
    QTest::newRow("0, 384") << 0u << 384u << 0u << 512u;
}

void TestDisplayboardLink::textUnits()
{
    QFETCH(uint, x);
    QFETCH(uint, y);
    QFETCH(uint, pixelX);
    QFETCH(uint, pixelY);
    // Both values are converted in place.
    DeviceDisplayboard::textUnitsToPixels(x, y);
    QCOMPARE(x, pixelX);
    QCOMPARE(y, pixelY);
}

void TestDisplayboardLink::coordinatesWrapByBoardType()
{
    DeviceDisplayboard board(nullptr);
    QSignalSpy drawn(&board, &DeviceDisplayboard::drawText);
    QSignalSpy cleared(&board, &DeviceDisplayboard::resetRect);

    // The wrap depends on the board type. Type 15 takes 864 off x, 900 - 864 = 36, and type 13
    // takes 512 off y, 600 - 512 = 88.
    board.drawGraphicText(15, 900, 0, 0, 2, "A");
    board.drawGraphicText(13, 0, 600, 0, 2, "A");
    // Values exactly on the edge of type 13 are not wrapped. Wrapping starts beyond 1152 and 512.
    board.drawGraphicText(13, 1152, 512, 0, 2, "A");
    board.clearRectInTextUnits(13, 0, 16, 90, 8, 0);
    board.clearRect(1, 0, 0, 2000, 2000, 0);

    QCOMPARE(drawn.at(0).at(1).toInt(), 36);
    QCOMPARE(drawn.at(1).at(2).toInt(), 88);
    QCOMPARE(drawn.at(2).at(1).toInt(), 1152);
    QCOMPARE(drawn.at(2).at(2).toInt(), 512);
    // Top and bottom edge are converted separately: 16 gives 22 and 16 + 8 = 24 gives 32, so the
    // height is 10. Converting the height 8 alone would give 11.
    QCOMPARE(cleared.at(0), (QList<QVariant>{0, 22, 128, 10, 0u}));
    // A rectangle that is too large is cut to the size of board type 1, 810 by 384, and not
    // wrapped.
    QCOMPARE(cleared.at(1), (QList<QVariant>{0, 0, 810, 384, 0u}));
}

void TestDisplayboardLink::fitTextToWidthFromBothEnds()
{
    // 14 text units are 19 pixels on board type 13: 'A' (12) fits, "AB" (23)
    // does not; from the right 'C' (12) fits, "BC" (23) does not.
    QString text = QStringLiteral("ABC");
    int width = 14;
    // The answer is the number of characters that fit. The text is cut to them, and the width
    // comes back in pixels: 14 * 1152 / 810 = 19.9, cut to 19.
    QCOMPARE(DeviceDisplayboard::fitTextToWidth(13, text, width, 2, false), 1);
    QCOMPARE(text, QStringLiteral("A"));
    QCOMPARE(width, 19);

    text = QStringLiteral("ABC");
    width = 14;
    QCOMPARE(DeviceDisplayboard::fitTextToWidth(13, text, width, 2, true), 1);
    QCOMPARE(text, QStringLiteral("C"));

    text = QStringLiteral("12:34");
    width = 100;
    QCOMPARE(DeviceDisplayboard::fitTextToWidth(1, text, width, 4, false), 5);
    // On board type 1 the width is not converted, so 100 stays 100.
    QCOMPARE(width, 100);
    text = QString::fromLatin1("9\xff" "00");
    // Just enough for three characters of 15, 7 and 15 pixels, the narrow one being the blank
    // digit FF. The fourth character no longer fits.
    width = 15 + 7 + 15;
    QCOMPARE(DeviceDisplayboard::fitTextToWidth(1, text, width, 4, false), 3);
    text = QStringLiteral("no widths");
    width = 1;
    // With the value 5 in place of the font 2 or 4 used above, nothing is cut: all 9 characters
    // stay although the width is 1.
    QCOMPARE(DeviceDisplayboard::fitTextToWidth(13, text, width, 5, false), 9);
}

void TestDisplayboardLink::timeLineCentredAndWithoutPoints()
{
    DeviceDisplayboard board(nullptr);
    QSignalSpy frames(&board, &DeviceDisplayboard::sendSocketData);
    // 83 seconds are 4150000 units, and the 4500 on top are 4500 / 50000 = 0.09 seconds.
    const qint64 time = qint64(83) * 50000 + 4500; // 1:23.09
    // The last argument asks for centring. The first two lines differ in it alone, so their texts
    // may differ only in where the blanks stand.
    board.writeTimeLine(0x0102, 0, 4, time, nullptr, 0, boost::none, false);
    board.writeTimeLine(0x0102, 0, 4, time, nullptr, 0, boost::none, true);
    board.writeTimeLine(0x0102, Vek3Enum::QFMT_CRONO, 0, time, nullptr, 0, boost::none, false);
    board.isTimeWithoutPoint = true;
    board.writeTimeLine(0x0102, Vek3Enum::QFMT_CRONO, 0, time, nullptr, 0, boost::none, false);

    const QByteArray plain = frames.at(0).at(0).toByteArray();
    QVERIFY(plain.startsWith("\x1b" "BS02"));
    // Takes off the 5 bytes of the head and the 2 at the end, the end byte and the check byte.
    const QByteArray text = plain.mid(5, plain.size() - 7);
    QVERIFY2(text.endsWith("    ") && text.contains(':') && text.contains('.'), text.constData());
    const QByteArray centred = frames.at(1).at(0).toByteArray().mid(5, plain.size() - 7);
    QCOMPARE(centred.size(), text.size());
    QCOMPARE(centred.trimmed(), text.trimmed());
    const int leading = centred.indexOf(centred.trimmed());
    const int trailing = centred.size() - leading - centred.trimmed().size();
    // An odd number of blanks cannot be shared out evenly, so a difference of one is allowed.
    QVERIFY2(qAbs(leading - trailing) <= 1, centred.constData());
    // Shows that this format has points at all. Without that, the check of the line below would
    // prove nothing.
    const QByteArray withPoints = frames.at(2).at(0).toByteArray();
    QVERIFY2(withPoints.contains(':') || withPoints.contains('.'), withPoints.constData());
    const QByteArray bare = frames.at(3).at(0).toByteArray();
    QVERIFY2(!bare.contains(':') && !bare.contains('.'), bare.constData());
}

// Two threads write at the same time. The frames may come in any order, but no frame may be broken
// up by another, and both clients must get the same bytes in the same order.
void TestDisplayboardLink::clientsGetWholeFramesFromTwoThreads()
{
    BoardFixture f;
    QTcpSocket *first = f.connectClient();
    QTcpSocket *second = f.connectClient();
    QVERIFY(first && second);

    constexpr int LINES = 300;
    const auto writer = [&f](const char *text) {
        return QThread::create([&f, text] {
            for (int i = 0; i < LINES; ++i)
                f.board.writeLine(0x0000, text);
        });
    };
    std::unique_ptr<QThread> one(writer("AAAAAAAAAAAAAAAAAAAA"));
    std::unique_ptr<QThread> two(writer("BBBBBBBBBBBBBBBBBBBB"));
    one->start();
    two->start();
    // This thread handles no events while it waits, so writeLine() must be able to finish without
    // it. What was sent is read from the sockets afterwards.
    QVERIFY(one->wait(WAIT_MS) && two->wait(WAIT_MS));

    // Head, text, and end byte with check byte make 27 bytes, so 2 * 300 lines give 16200 bytes.
    constexpr int FRAME = 5 + 20 + 2;
    const QByteArray got = f.receive(*first, 2 * LINES * FRAME);
    QCOMPARE(got.size(), 2 * LINES * FRAME);
    QCOMPARE(f.receive(*second, got.size()), got);
    int ofOne = 0;
    // Steps by the fixed frame length, so a single lost or foreign byte would upset all the frames
    // after it.
    for (int at = 0; at < got.size(); at += FRAME) {
        const QByteArray frame = got.mid(at, FRAME);
        QVERIFY2(frame.startsWith("\x1b" "AS00"), qPrintable(QString::number(at)));
        const QByteArray text = frame.mid(5, 20);
        QVERIFY(text == QByteArray(20, 'A') || text == QByteArray(20, 'B'));
        ofOne += text.at(0) == 'A';
        QCOMPARE(frame.at(25), '\x03');
    }
    // There are 600 frames, each wholly 'A' or wholly 'B', so 300 of the one means 300 of the
    // other.
    QCOMPARE(ofOne, LINES);
}

void TestDisplayboardLink::listensOnLoopbackAndClosingFreesThePort()
{
    BoardFixture f;
    QVERIFY(f.board.boardLink().isListening());
    QCOMPARE(f.board.boardLink().serverAddress(), QHostAddress(QHostAddress::LocalHost));
    QTcpSocket *client = f.connectClient();
    QVERIFY(client);
    // Has to be read before the link is closed, as a closed server no longer has a port.
    const quint16 port = f.board.boardLink().serverPort();

    f.board.boardLink().closeBoardLink();
    QVERIFY(!f.board.boardLink().isListening());
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(client->state(), QAbstractSocket::UnconnectedState, WAIT_MS);
    // Listening on the same port proves that it is free. The server then keeps the port taken,
    // which makes the next board's attempt to listen fail.
    QTcpServer next;
    QVERIFY(next.listen(QHostAddress::LocalHost, port));

    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings.setValue(QLatin1String(BoardLinkServer::KEY_TCP_PORT), port);
    settings.sync();
    DeviceDisplayboard refused(nullptr);
    // The expected warning is announced before the call that logs it, as in the other tests below.
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The displayboard link does not listen"));
    QVERIFY(!refused.boardLink().listenForBoards());
    QSignalSpy frames(&refused, &DeviceDisplayboard::sendSocketData);
    refused.writeLine(0x0000, "still");
    // The failed listen does not stop the board: the line is still framed and signalled.
    QCOMPARE(frames.count(), 1);

    // Port 0 lets the system choose a free port, so this board does not run into the one still
    // held above.
    settings.setValue(QLatin1String(BoardLinkServer::KEY_TCP_PORT), 0);
    settings.setValue(QLatin1String(BoardLinkServer::KEY_OPEN_TO_NETWORK), true);
    settings.sync();
    DeviceDisplayboard open(nullptr);
    QVERIFY(open.boardLink().listenForBoards());
    QCOMPARE(open.boardLink().serverAddress(), QHostAddress(QHostAddress::Any));
    // Taken back so that the boards of later tests listen on loopback again.
    settings.remove(QLatin1String(BoardLinkServer::KEY_OPEN_TO_NETWORK));
}

void TestDisplayboardLink::aClientThatNeverReadsIsDropped()
{
    BoardFixture f;
    // A bare socket that is never read from, so what is sent to it piles up at the link.
    const int stalled = DravoTest::connectStalledClient(f.board.boardLink().serverPort());
    QVERIFY(stalled >= 0);
    // The board has one SocketThread child for each client it serves, so their number tells
    // whether a client is taken on or dropped.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(f.board.findChildren<SocketThread *>().size(), 1, WAIT_MS);

    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("dropped"));
    QImage picture(1152, 512, QImage::Format_Mono);
    picture.fill(1);
    // One picture is 1152 columns of 512 / 8 = 64 bytes, 73728 bytes in all. The number of frames
    // brings the total above twice the output limit, with one added because the division rounds
    // down.
    const int frames = int(2 * SocketThread::OUTPUT_LIMIT / (1152 * 64)) + 1;
    for (int i = 0; i < frames; ++i) {
        f.board.tab_image(13, 0, 0, 1152, 512, 0, picture);
        // Gives the link a chance to pass frames on and to drop the client between the pictures.
        QCoreApplication::processEvents();
    }
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(f.board.findChildren<SocketThread *>().size(), 0, WAIT_MS);
    ::close(stalled);
}

// Past "DisplayboardMaxClients" a board's connection is closed at once; the
// boards served go on getting every frame.
void TestDisplayboardLink::boardsPastTheLimitAreRefused()
{
    // Time stands still: the board served stays within its grace.
    SteppedTickClock clock(QDateTime(QDate(2026, 5, 17), QTime(10, 0)));
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Set before the fixture is made, because the link takes over the limit while it is set up.
    settings.setValue(QLatin1String(BoardLinkServer::KEY_MAX_CLIENTS), 1);
    BoardFixture f;
    // Removed again at once, so that no later test meets the limit of 1, even if this one fails.
    // The running link keeps the limit it has read.
    settings.remove(QLatin1String(BoardLinkServer::KEY_MAX_CLIENTS));
    QTcpSocket *served = f.connectClient();
    QVERIFY(served);

    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The displayboard link refuses a client: it serves 1"));
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, f.board.boardLink().serverPort());
    // The system completes the connection before the link can refuse it. The client therefore sees
    // a connection first and its end afterwards.
    QVERIFY(refused.waitForConnected(WAIT_MS));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(refused.state(), QAbstractSocket::UnconnectedState, WAIT_MS);

    f.board.writeLine(0x0001, "AB");
    // The check after the refusal: the first client is still served and gets the whole frame.
    QCOMPARE(f.receive(*served, 9), QByteArray("\x1b" "AS01AB\x03\x16", 9));
}

// A board port opened to the network takes loopback boards and the hosts
// of "DisplayboardAllowedPartners" only: another host is closed at once and
// logged with its address, and gets no frame.
void TestDisplayboardLink::boardsFromAnotherHostOnlyWhenListed()
{
    // An address of this machine other than loopback lets the test appear as another host. Where
    // there is none, the rule cannot be tried and the test is skipped.
    const QHostAddress outside = DravoTest::outsideAddress();
    if (outside.isNull())
        QSKIP("no network address besides loopback");
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Removes both keys on every way out, also after a failed check, so that later tests do not
    // open their port to the network.
    const auto closedAgain = qScopeGuard([&settings] {
        settings.remove(QLatin1String(BoardLinkServer::KEY_OPEN_TO_NETWORK));
        settings.remove(QLatin1String(BoardLinkServer::KEY_ALLOWED_PARTNERS));
    });
    settings.setValue(QLatin1String(BoardLinkServer::KEY_OPEN_TO_NETWORK), true);
    BoardFixture f;
    QTcpSocket *local = f.connectClient();
    QVERIFY(local);

    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The displayboard link refuses a connection from %1: not "
                                                          "among DisplayboardAllowedPartners")
                                               .arg(outside.toString()));
    QTcpSocket stranger;
    stranger.connectToHost(outside, f.board.boardLink().serverPort());
    QVERIFY(stranger.waitForConnected(WAIT_MS));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(stranger.state(), QAbstractSocket::UnconnectedState, WAIT_MS);

    // Set while the link is already listening, and the next connection must be judged by it. The
    // ending /32 limits the entry to this one IPv4 address.
    settings.setValue(QLatin1String(BoardLinkServer::KEY_ALLOWED_PARTNERS), outside.toString() + QStringLiteral("/32"));
    QTcpSocket listed;
    listed.connectToHost(outside, f.board.boardLink().serverPort());
    QVERIFY(listed.waitForConnected(WAIT_MS));
    // Two clients are served, the local one and the listed one. The refused one does not count.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(f.board.findChildren<SocketThread *>().size(), 2, WAIT_MS);
    f.board.writeLine(0x0001, "AB");
    const QByteArray frame("\x1b" "AS01AB\x03\x16", 9);
    QCOMPARE(f.receive(*local, 9), frame);
    QCOMPARE(f.receive(listed, 9), frame);
    // Checked after the other two have their frame, so the line has gone out by then and the
    // refused client has received nothing of it.
    QCOMPARE(stranger.readAll(), QByteArray());
}

#include "tst_displayboardlink.moc"

template struct DravoTest::Registration<TestDisplayboardLink>;
