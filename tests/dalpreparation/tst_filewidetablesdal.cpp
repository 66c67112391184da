// The tables shared by every race of the file: configurations and programs,
// software signatures and clock synchronisations.

#include "testmain.h"

#include "racefile.h"

#include "dal/qxorm/configurationsdal.h"
#include "dal/qxorm/programsdal.h"
#include "dal/qxorm/softwaresdal.h"
#include "dal/qxorm/synchronizationesdal.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/software.h"
#include "entities/synchronizatione.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using Entities::EntityPtr;

namespace {

// Writes the row with plain SQL instead of the DAL, so the listing under test is checked against
// data it did not store itself. The configuration name is only the lower-cased key: "TP_A" is
// stored with the name "tp_a".
void addConfiguration(const QString &id, const QString &program, qint64 rowIndex, qint64 versionType)
{
    RaceFile::exec(QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName, "
                                  "VersionType) VALUES (:id, :program, :rowIndex, :name, :versionType)"),
                   {{QStringLiteral(":id"), id},
                    {QStringLiteral(":program"), program},
                    {QStringLiteral(":rowIndex"), rowIndex},
                    {QStringLiteral(":name"), id.toLower()},
                    {QStringLiteral(":versionType"), versionType}});
}

} // namespace

// Each test declares its own RaceFile before it touches a DAL or the static RaceFile helpers.
// Those helpers take no file argument, so a new test must keep that declaration first.
class TestFileWideTablesDal : public QObject
{
    Q_OBJECT

private slots:
    void listByProgramOfOneVersionByRowIndex();
    void programWithoutRowIndex();
    void softwaresByNameAndVersion();
    void synchronisationKeepsAbsentValues();
};

void TestFileWideTablesDal::listByProgramOfOneVersionByRowIndex()
{
    RaceFile file;
    RaceFile::exec(QStringLiteral("INSERT INTO Programs (idProgram, RowIndex, ProgramName) VALUES ('TP', 99, 'Test')"));
    // The rows go in out of order (3, 1, 2, 2), so insertion order cannot pass for RowIndex order.
    // TP_V and TP_B share row index 2 and differ only in version type, which leaves the version
    // filter alone to keep TP_V out of the first listing.
    addConfiguration(QStringLiteral("TP_C"), QStringLiteral("TP"), 3, 0);
    addConfiguration(QStringLiteral("TP_A"), QStringLiteral("TP"), 1, 0);
    addConfiguration(QStringLiteral("TP_V"), QStringLiteral("TP"), 2, 1);
    addConfiguration(QStringLiteral("TP_B"), QStringLiteral("TP"), 2, 0);

    Dal_QxORM::ConfigurationsDal dal;
    QStringList ids;
    for (const auto &configuration : dal.listByProgram(QStringLiteral("TP"), 0)) {
        ids.append(configuration->getidConfiguration());
        // Read without relations: the program is its key only.
        QCOMPARE(configuration->getidProgram()->getidProgram(), QStringLiteral("TP"));
        // The program is stored with the name "Test", so an empty name here shows that the
        // relation was not loaded, not that there was nothing to load.
        QVERIFY(configuration->getidProgram()->getProgramName().isEmpty());
        QVERIFY(configuration->getRaces().isEmpty());
    }
    QCOMPARE(ids, (QStringList{"TP_A", "TP_B", "TP_C"}));
    // Version type 1 matches TP_V alone. A version or a program without configurations gives an
    // empty list, not an exception.
    QCOMPARE(dal.listByProgram(QStringLiteral("TP"), 1).size(), 1);
    QVERIFY(dal.listByProgram(QStringLiteral("TP"), 2).isEmpty());
    QVERIFY(dal.listByProgram(QStringLiteral("NONE"), 0).isEmpty());
}

void TestFileWideTablesDal::programWithoutRowIndex()
{
    RaceFile file;
    // The row index is deliberately never set on this entity. It has to reach the table as NULL
    // and come back as absent, not as 0.
    auto program = EntityPtr<Entities::Program>::create();
    program->setidProgram(QStringLiteral("ZZ"));
    program->setProgramName(QStringLiteral("Unordered"));
    Dal_QxORM::ProgramsDal dal;
    dal.add(program);

    // The raw column is checked apart from the DAL read that follows: a 0 written to the table and
    // a NULL lost while reading would be different mistakes.
    QVERIFY(RaceFile::scalar(QStringLiteral("SELECT RowIndex FROM Programs WHERE idProgram = 'ZZ'")).isNull());
    QVERIFY(!dal.getSingle(QStringLiteral("ZZ"), false)->getRowIndex());
    // Listed by row index, a program without one first.
    const auto programs = dal.list(false);
    QCOMPARE(programs.first()->getidProgram(), QStringLiteral("ZZ"));
    // Compares neighbours from positions 1 and 2 onwards. Position 0 is ZZ, which has no row index
    // to compare, and with two programs or fewer the loop does not run.
    for (int i = 2; i < programs.size(); ++i)
        QVERIFY(programs.at(i - 1)->getRowIndex_() <= programs.at(i)->getRowIndex_());
}

void TestFileWideTablesDal::softwaresByNameAndVersion()
{
    RaceFile file;
    Dal_QxORM::SoftwaresDal dal;
    // Added in exactly the reverse of the expected order. 1.3 before 1.2 tests the minor version
    // as the second sort key, 2.1 in front of both tests the major version as the first.
    const QList<QList<int>> versions{{2, 1}, {1, 3}, {1, 2}};
    for (const QList<int> &version : versions) {
        auto software = EntityPtr<Entities::Software>::create();
        software->setidSoftware(RaceFile::newKey());
        software->setSoftwareName(QStringLiteral("Firmware"));
        software->setMajorVersion(version.at(0));
        software->setMinorVersion(version.at(1));
        dal.add(software);
    }
    QStringList listed;
    // Filtering by name lets the table hold other software rows without upsetting the comparison;
    // the relative order of the three added ones is still the order of the listing.
    for (const auto &software : dal.list(false)) {
        if (software->getSoftwareName() == QLatin1String("Firmware"))
            listed.append(QStringLiteral("%1.%2").arg(software->getMajorVersion()).arg(software->getMinorVersion()));
    }
    QCOMPARE(listed, (QStringList{"1.2", "1.3", "2.1"}));
}

void TestFileWideTablesDal::synchronisationKeepsAbsentValues()
{
    RaceFile file;
    auto synchronisation = EntityPtr<Entities::Synchronizatione>::create();
    // Offset is left out and SourceOrigin is given as an optional holding 4, so one entity covers
    // both an absent and a present value.
    synchronisation->setOrigin(2);
    synchronisation->setTimestamp(123456789);
    synchronisation->setSourceOrigin(boost::optional<qint64>(4));

    Dal_QxORM::SynchronizationesDal dal;
    const auto stored = dal.add(synchronisation);
    // No key was set before the add, so the positive key on the returned entity was assigned while
    // storing. The read below depends on it.
    QVERIFY(stored->getidSynchronization() > 0);
    // The query has no WHERE clause; it relies on the row just added being the one it finds in
    // this table.
    QVERIFY(RaceFile::scalar(QStringLiteral("SELECT Offset FROM Synchronizationes")).isNull());
    const auto read = dal.getSingle(stored->getidSynchronization(), false);
    QCOMPARE(read->getTimestamp(), 123456789);
    QVERIFY(!read->getOffset());
    QCOMPARE(read->getSourceOrigin_(), 4);
}

template struct DravoTest::Registration<TestFileWideTablesDal>;

#include "tst_filewidetablesdal.moc"
