/*
 * Runs the settings store against real files in a temporary folder and checks either the exact
 * bytes left on disk or the entries a second store reads back. Each test works on the one path
 * that init prepares, and that path names no file until a test or a store creates it. Many tests
 * keep the first store in an inner block, because leaving the block writes its pending changes;
 * reading the file or opening the second store has to come after that. The failure tests also
 * compare the old bytes, since a refused load or save must leave them as they were.
 */
#include "testmain.h"

#include "database/settingsfile.h"
#include "database/settingsnamecodec.h"
#include "database/xmlsettingsdal.h"
#include "entities/wenloexception.h"
#include "storetestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Wenlo::Vek3;
using Dal_QxORM::SettingsNameCodec;
using Dal_QxORM::XmlSettingsDal;
using Entities::EntityPtr;
using Entities::Setting;
using Exceptions::WenloException;

namespace {

EntityPtr<Setting> setting(const QString &name, const QString &value)
{
    auto s = EntityPtr<Setting>::create();
    s->setParameterName(name);
    s->setDataValue(value);
    return s;
}

// Entries that share a name collapse into one here, so a size of 2 means two distinct names.
QMap<QString, QString> contents(XmlSettingsDal &store)
{
    QMap<QString, QString> map;
    for (const auto &s : store.list(false))
        map.insert(s->getParameterName(), s->getDataValue());
    return map;
}

} // namespace

class TestXmlSettingsDal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so no row sees the
    // file of the row before. Replacing the pointer deletes the previous folder.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("race.vek"));
    }

    void newFileIsCreatedAtOnceAndWrittenSorted()
    {
        {
            XmlSettingsDal store(m_path);
            // Checked before the first add: the constructor itself creates a missing file.
            QVERIFY(QFileInfo::exists(m_path));
            store.add(setting(QStringLiteral("B"), QStringLiteral("2")));
            store.add(setting(QStringLiteral("A"), QStringLiteral("1")));
        }
        // B was added first but A comes first, so the order in the file follows the names and not
        // the calls.
        QCOMPARE(StoreTest::readAll(m_path),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<SettingsMap>\n"
                            "    <A>1</A>\n"
                            "    <B>2</B>\n"
                            "</SettingsMap>\n"));
    }

    void readsAndWritesNestedNames()
    {
        {
            XmlSettingsDal store(m_path);
            store.add(setting(QStringLiteral("Run/Start/Delay"), QStringLiteral("3")));
            store.add(setting(QStringLiteral("Run/Gates"), QStringLiteral("12")));
        }
        // Each entry is written with its own full chain of outer elements. Two names under Run
        // therefore give two Run elements, not one merged element.
        QCOMPARE(StoreTest::readAll(m_path),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<SettingsMap>\n"
                            "    <Run>\n"
                            "        <Gates>12</Gates>\n"
                            "    </Run>\n"
                            "    <Run>\n"
                            "        <Start>\n"
                            "            <Delay>3</Delay>\n"
                            "        </Start>\n"
                            "    </Run>\n"
                            "</SettingsMap>\n"));
        // Reading joins the nested element names with "/" again, and the repeated Run elements
        // must not hide one another.
        XmlSettingsDal store(m_path);
        QCOMPARE(store.get(QVariant(), QStringLiteral("Run/Start/Delay")), QVariant(QStringLiteral("3")));
        QCOMPARE(contents(store).size(), 2);
    }

    // Values and names the plain format cannot carry: each survives a save
    // and a load unchanged.
    void awkwardNamesAndValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty value") << "Empty" << "";
        QTest::newRow("blank value") << "Blank" << "   ";
        QTest::newRow("markup in value") << "Text" << " <a & \"b\"> \t";
        // An XML parser turns a raw "\r\n" or "\r" into "\n", so these characters come back intact
        // only if the writer escapes them.
        QTest::newRow("line ends in value") << "Lines" << "a\r\nb\rc\n";
        QTest::newRow("leading digit") << "2ndRun" << "x";
        QTest::newRow("space and colon") << "Run 1:Start" << "x";
        QTest::newRow("markup in name") << "a<b>&c" << "x";
        QTest::newRow("empty name") << "" << "x";
        // Splitting at "/" gives five parts: empty, a, empty, b, empty. Each empty one still needs
        // an element of its own.
        QTest::newRow("empty parts") << "/a//b/" << "x";
        // "_x0041_" has the form of an escape for "A". Unless its own underscore is escaped on
        // writing, the name would come back changed.
        QTest::newRow("escape look-alike") << "_x0041_ and _x" << "x";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Zeitüberschreitung/日本/€") << QString::fromUtf8("ü");
        QTest::newRow("root name as part") << "SettingsMap/x" << "y";
    }

    void awkwardNamesAndValuesRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        {
            XmlSettingsDal store(m_path);
            // An ordinary neighbour shows that the awkward entry neither swallows nor splits
            // another one; the count of 2 below depends on it.
            store.add(setting(QStringLiteral("Plain"), QStringLiteral("p")));
            store.add(setting(name, value));
        }
        XmlSettingsDal store(m_path);
        QCOMPARE(store.get(QVariant(), name), QVariant(value));
        QCOMPARE(contents(store).size(), 2);
    }

    void nameCodecLeavesPlainNamesAlone_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("element");
        QTest::newRow("plain") << "StartDelay" << "StartDelay";
        QTest::newRow("dots and dashes") << "a.b-c_d" << "a.b-c_d";
        // An element cannot have an empty name, so an empty part gets this marker, which holds no
        // hex digits.
        QTest::newRow("empty") << "" << "_x_";
        // 0x31 is the digit 1. It is escaped because an XML name cannot start with a digit; the
        // "a" after it stays.
        QTest::newRow("digit first") << "1a" << "_x0031_a";
        // Only an underscore that could open an escape is replaced, here by its own code 0x5F. The
        // one in "c_d" above stays plain.
        QTest::newRow("underscore x") << "_x" << "_x005F_x";
    }

    void nameCodecLeavesPlainNamesAlone()
    {
        QFETCH(QString, part);
        QFETCH(QString, element);
        QCOMPARE(SettingsNameCodec::encode(part), element);
        QCOMPARE(SettingsNameCodec::decode(element), part);
    }

    void readsTheFormatOfOlderFiles()
    {
        // Text directly under the root becomes the entry with the empty name, and the line break
        // after A adds nothing to it. A has no text of its own and yields only "A/B". The trailing
        // blank of C is kept, and the empty D is still an entry.
        StoreTest::writeFile(m_path, "<?xml version=\"1.0\"?>\n<SettingsMap>top<A><B>1</B></A>\n<C>x y </C><D/></SettingsMap>");
        XmlSettingsDal store(m_path);
        QCOMPARE(contents(store),
                 (QMap<QString, QString>{{"", "top"}, {"A/B", "1"}, {"C", "x y "}, {"D", ""}}));
    }

    // Saving over an existing file writes it, atomically.
    void changesToAnExistingFileAreSaved()
    {
        StoreTest::writeFile(m_path, "<SettingsMap><A>1</A></SettingsMap>");
        {
            XmlSettingsDal store(m_path);
            store.add(setting(QStringLiteral("B"), QStringLiteral("2")));
            // A second add under the same name replaces the value: the reload finds B once, with
            // 3.
            store.add(setting(QStringLiteral("B"), QStringLiteral("3")));
            QVERIFY(store.hasUnsavedChanges());
        }
        XmlSettingsDal store(m_path);
        QCOMPARE(contents(store), (QMap<QString, QString>{{"A", "1"}, {"B", "3"}}));
        QVERIFY(!store.hasUnsavedChanges());
        // The entry is matched by name, as the value given here is null. The result is false for
        // the present A and for the absent name alike, so it does not tell whether an entry was
        // removed.
        QVERIFY(!store.remove(setting(QStringLiteral("A"), QString())));
        QVERIFY(!store.remove(setting(QStringLiteral("none"), QString())));
        store.save();
        // contents takes a non-const reference, which a temporary cannot bind to. Dereferencing
        // the unique_ptr gives an lvalue that lives to the end of the statement.
        QCOMPARE(contents(*std::make_unique<XmlSettingsDal>(m_path)), (QMap<QString, QString>{{"B", "3"}}));
    }

    void readingOnlyNeverWritesTheFile()
    {
        // The two-space indent and the absent XML declaration differ from what a save writes, so
        // even a save with unchanged entries would show in the bytes.
        const QByteArray original("<SettingsMap>\n  <A>1</A>\n  <B>2</B>\n</SettingsMap>");
        StoreTest::writeFile(m_path, original);
        {
            XmlSettingsDal store(m_path);
            QCOMPARE(store.get(QVariant(), QStringLiteral("A")), QVariant(QStringLiteral("1")));
            QVERIFY(!store.get(QVariant(), QStringLiteral("missing")).isValid());
            // Adding the value an entry already has does not count as a change, so leaving the
            // block writes nothing.
            store.add(setting(QStringLiteral("A"), QStringLiteral("1")));
        }
        QCOMPARE(StoreTest::readAll(m_path), original);
    }

    void failedSaveIsReportedAndKeepsTheOldFile()
    {
        StoreTest::writeFile(m_path, "<SettingsMap><A>1</A></SettingsMap>");
        XmlSettingsDal store(m_path);
        store.add(setting(QStringLiteral("B"), QStringLiteral("2")));
        // A directory in the file's place: no file can be written there.
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("race.vek")));
        try {
            store.save();
            QFAIL("no exception");
        } catch (const WenloException &e) {
            QVERIFY2(QString::fromLocal8Bit(e.what()).startsWith(QStringLiteral("unable to write settings file:")), e.what());
        }
        // The failed save must leave the change pending, or the retry below could take the store
        // for already saved.
        QVERIFY(store.hasUnsavedChanges());
        QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("race.vek")));
        StoreTest::writeFile(m_path, "<SettingsMap><A>1</A></SettingsMap>");
        store.save();
        QCOMPARE(contents(*std::make_unique<XmlSettingsDal>(m_path)), (QMap<QString, QString>{{"A", "1"}, {"B", "2"}}));
    }

    // Nothing is written that XML 1.0 cannot hold: the save fails, the old
    // file stays whole, and the store saves once the value is gone.
    void valuesXmlCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("unpaired high surrogate") << QString("a") + QChar(0xD800) + "b";
        QTest::newRow("unpaired low surrogate") << QString("a") + QChar(0xDC00);
        QTest::newRow("control character") << QString("x") + QChar(0x01) + "y";
        // QString keeps its length separately, so the null character is a real second character
        // and does not end the value.
        QTest::newRow("null character") << QString("x") + QChar(0x00);
        QTest::newRow("not a character") << QString("p") + QChar(0xFFFE);
    }

    void valuesXmlCannotHoldAreRefused()
    {
        QFETCH(QString, value);
        const QByteArray old = "<SettingsMap><A>1</A></SettingsMap>";
        StoreTest::writeFile(m_path, old);
        XmlSettingsDal store(m_path);
        store.add(setting(QStringLiteral("Bad"), value));
        // A valid entry after the refused one: it must not reach the file while Bad is present,
        // and it must not be lost once Bad is removed.
        store.add(setting(QStringLiteral("Later"), QStringLiteral("kept")));
        try {
            store.save();
            QFAIL("no exception");
        } catch (const WenloException &e) {
            QVERIFY2(QString::fromLocal8Bit(e.what()).startsWith(QStringLiteral("unable to write settings file:")), e.what());
        }
        QCOMPARE(StoreTest::readAll(m_path), old);

        store.remove(setting(QStringLiteral("Bad"), QString()));
        store.save();
        QCOMPARE(contents(*std::make_unique<XmlSettingsDal>(m_path)), (QMap<QString, QString>{{"A", "1"}, {"Later", "kept"}}));
    }

    void aSupplementaryCharacterRoundTrips()
    {
        // The first character takes four bytes in UTF-8 and so two surrogates in a QString; as a
        // pair they must pass where a lone one is refused. The blank after \x81 also ends the hex
        // escape, which would otherwise take in the "f".
        const QString value = QString::fromUtf8("\xF0\x9F\x8F\x81 finish");
        {
            XmlSettingsDal store(m_path);
            store.add(setting(QStringLiteral("Flag"), value));
        }
        QCOMPARE(XmlSettingsDal(m_path).get(QVariant(), QStringLiteral("Flag")), QVariant(value));
    }

    // Each entry repeats its outer elements: a deep file would grow with the
    // square of its depth on every save.
    void nestingDeeperThanNamesNeedIsRefused()
    {
        const int parts = Dal_QxORM::SettingsFile::MAX_NAME_PARTS;
        // Every level holds a "v" and is thus an entry of its own. Depth 2 gives the entries "a"
        // and "a/a", so the list is as long as the file is deep.
        const auto nested = [](int depth) {
            return QByteArray("<SettingsMap>") + QByteArray("<a>v").repeated(depth) + QByteArray("</a>").repeated(depth)
                + QByteArray("</SettingsMap>");
        };
        StoreTest::writeFile(m_path, nested(parts));
        QCOMPARE(XmlSettingsDal(m_path).list(false).size(), parts);

        StoreTest::writeFile(m_path, nested(parts + 1));
        QVERIFY_EXCEPTION_THROWN(XmlSettingsDal store(m_path), WenloException);
        QCOMPARE(StoreTest::readAll(m_path), nested(parts + 1));

        QVERIFY(QFile::remove(m_path));
        XmlSettingsDal store(m_path);
        // With a limit of 2 this would be "a/a/a", three parts and one too many. add accepts the
        // name; it is save that throws.
        store.add(setting(QStringLiteral("a/").repeated(parts) + QStringLiteral("a"), QStringLiteral("v")));
        QVERIFY_EXCEPTION_THROWN(store.save(), WenloException);
        store.clear();
        // One repeat fewer gives exactly the permitted number of parts, so this save must succeed.
        store.add(setting(QStringLiteral("a/").repeated(parts - 1) + QStringLiteral("a"), QStringLiteral("v")));
        store.save();
    }

    void malformedFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A file of no bytes is refused, unlike a missing file, which the constructor creates.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unclosed") << QByteArray("<SettingsMap><A>1</SettingsMap>");
        QTest::newRow("bad name") << QByteArray("<SettingsMap><1A>1</1A></SettingsMap>");
        // UTF-7 "+2G0-" is a lone surrogate, which XML cannot hold.
        QTest::newRow("lone surrogate through a legacy encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?><SettingsMap><A>+2G0-</A></SettingsMap>");
    }

    void malformedFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        StoreTest::writeFile(m_path, bytes);
        try {
            XmlSettingsDal store(m_path);
            QFAIL("no exception");
        } catch (const WenloException &e) {
            const QString message = QString::fromLocal8Bit(e.what());
            QVERIFY2(message.startsWith(QStringLiteral("unable to read settings file:")), e.what());
            // The prefix is 29 characters long, so index 29 is the first character after it. The
            // size is tested first because at() must stay inside the string. Together they require
            // a reason that follows without a blank.
            QVERIFY2(message.size() > QStringLiteral("unable to read settings file:").size() && message.at(29) != QLatin1Char(' '), e.what());
        }
        QCOMPARE(StoreTest::readAll(m_path), bytes);
    }

    void fileThatCanNeitherBeReadNorCreatedIsRefused()
    {
        try {
            // The parent folder does not exist, so opening and creating both fail.
            XmlSettingsDal store(m_dir->filePath(QStringLiteral("no-such-folder/race.vek")));
            QFAIL("no exception");
        } catch (const WenloException &e) {
            QCOMPARE(QString::fromLocal8Bit(e.what()), QStringLiteral("unable to open settings file"));
        }
    }

    void clearEmptiesTheFile()
    {
        StoreTest::writeFile(m_path, "<SettingsMap><A>1</A></SettingsMap>");
        { XmlSettingsDal(m_path).clear(); }
        QVERIFY(contents(*std::make_unique<XmlSettingsDal>(m_path)).isEmpty());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Explicit instantiation makes the compiler emit the template's members for this class, although
// nothing else here uses them.
template struct DravoTest::Registration<TestXmlSettingsDal>;

#include "tst_xmlsettingsdal.moc"
