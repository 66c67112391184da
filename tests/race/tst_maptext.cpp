// The text form of the race's map parameters: compact JSON objects with
// decimal member names, read back into the map types the race holds.

#include "testmain.h"

#include "race/maptext.h"

#include <QtTest>

namespace MapText = Wenlo::Vek3::UI::MapText;

using Int64Map = QMap<int, qint64>;
using BoolMap = QMap<int, bool>;

// Pins down how integer-keyed maps are written as JSON objects and read back. The reading rows all
// start from a map that already holds an entry, which shows when old content is kept or replaced,
// and each result then makes a round trip through write and read. The alias hides the comma in the
// QMap type, which would otherwise split the macro's argument.
Q_DECLARE_METATYPE(Int64Map)
Q_DECLARE_METATYPE(BoolMap)

class TestMapText : public QObject
{
    Q_OBJECT

private slots:
    void writes();
    void reads64BitMaps_data();
    void reads64BitMaps();
    void readsNarrowMapsThrough32Bits();
};

void TestMapText::writes()
{
    QCOMPARE(MapText::write(Int64Map()), QStringLiteral("{}"));
    // Ascending by key (not by the member names as text), skip value left out.
    QCOMPARE(MapText::write(Int64Map{{10, 5}, {2, 0}, {9, -4}}, qint64(0)), QStringLiteral("{\"9\":-4,\"10\":5}"));
    QCOMPARE(MapText::write(Int64Map{{5, 3000000000LL}}), QStringLiteral("{\"5\":3000000000}"));
    // Booleans are written as 1 and 0, and false stays because no skip value is given.
    QCOMPARE(MapText::write(BoolMap{{1, true}, {2, false}}), QStringLiteral("{\"1\":1,\"2\":0}"));
    QCOMPARE(MapText::write(QMap<int, uint>{{3, 65535u}}), QStringLiteral("{\"3\":65535}"));
    QCOMPARE(MapText::write(QMap<int, int>{{1, 0}, {2, 7}}, 0), QStringLiteral("{\"2\":7}"));
}

void TestMapText::reads64BitMaps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Int64Map>("map");

    // Equals the map that reads64BitMaps starts from; of these rows, only empty text leaves it
    // untouched.
    const Int64Map before{{9, 1}};
    QTest::newRow("empty text keeps the map") << QString() << before;
    QTest::newRow("empty object empties it") << "{}" << Int64Map();
    QTest::newRow("not JSON empties it") << "{\"5\":" << Int64Map();
    QTest::newRow("an array empties it") << "[1,2]" << Int64Map();
    QTest::newRow("above 32 bits kept") << "{\"5\":3000000000}" << Int64Map{{5, 3000000000LL}};
    QTest::newRow("a day of ticks, negative") << "{\"1\":-4320000000}" << Int64Map{{1, -4320000000LL}};
    // The keys survive with value 0: neither a fraction nor a quoted number is converted.
    QTest::newRow("not an integer reads 0") << "{\"2\":1.5,\"3\":\"7\"}" << Int64Map{{2, 0}, {3, 0}};
}

void TestMapText::reads64BitMaps()
{
    QFETCH(QString, text);
    QFETCH(Int64Map, map);
    Int64Map read{{9, 1}};
    MapText::read(text, read);
    QCOMPARE(read, map);

    // What is written comes back.
    Int64Map again;
    MapText::read(MapText::write(read), again);
    QCOMPARE(again, read);
}

void TestMapText::readsNarrowMapsThrough32Bits()
{
    QMap<int, int> ints;
    // 2147483647 is the largest int and is kept; 3000000000 does not fit and gives 0 instead of
    // wrapping to -1294967296.
    MapText::read(QStringLiteral("{\"1\":2147483647,\"2\":3000000000,\"3\":-5}"), ints);
    QCOMPARE(ints, (QMap<int, int>{{1, 2147483647}, {2, 0}, {3, -5}}));

    QMap<int, uint> channels;
    MapText::read(QStringLiteral("{\"16\":65533,\"17\":3}"), channels);
    QCOMPARE(channels, (QMap<int, uint>{{16, 65533u}, {17, 3u}}));

    BoolMap lines{{4, true}};
    // Any nonzero integer such as 2 reads as true, but the JSON literal true is not a number and
    // reads as false. The earlier key 4 is gone afterwards.
    MapText::read(QStringLiteral("{\"0\":1,\"1\":2,\"2\":0,\"3\":true}"), lines);
    QCOMPARE(lines, (BoolMap{{0, true}, {1, true}, {2, false}, {3, false}}));
}

template struct DravoTest::Registration<TestMapText>;

#include "tst_maptext.moc"
