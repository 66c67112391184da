#include "preparationfixture.h"

#include "entities/race.h"
#include "race/runningrace.h"

namespace ModelsTest {

using DravoTest::RaceFile;
using Wenlo::Vek3::Entities::EntityPtr;
using Wenlo::Vek3::Entities::Race;
using Wenlo::Vek3::UI::RunningRace;

PreparationFixture::PreparationFixture()
    : m_idRace(RaceFile::addRace(QStringLiteral("Open")))
    , m_race(std::make_unique<RunningRace>(nullptr, EntityPtr<Race>::create(m_idRace), false))
{
}

PreparationFixture::~PreparationFixture() = default;

namespace {

QVariant optional(const boost::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant(QVariant::LongLong);
}

} // namespace

QVariant PreparationFixture::addAthlete(const boost::optional<qint64> &bib, const QString &surname,
                                        const QString &name, const QVariant &race)
{
    const QString key = RaceFile::newKey();
    RaceFile::exec(QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname, Name, Nation) "
                                  "VALUES (:id, :race, :bib, :surname, :name, :nation)"),
                   {{":id", key},
                    {":race", race.isValid() ? race : m_idRace},
                    {":bib", optional(bib)},
                    {":surname", surname.isNull() ? QVariant(QVariant::String) : surname},
                    {":name", name.isNull() ? QVariant(QVariant::String) : name},
                    {":nation", QStringLiteral("ITA")}});
    return key;
}

QVariant PreparationFixture::addRow(qint64 bib, qint64 run, const boost::optional<qint64> &rowIndex,
                                    const boost::optional<qint64> &aux)
{
    const QString key = RaceFile::newKey();
    RaceFile::exec(QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, BibNumber, Run, RowIndex, Aux) "
                                  "VALUES (:id, :race, :bib, :run, :rowIndex, :aux)"),
                   {{":id", key},
                    {":race", m_idRace},
                    {":bib", bib},
                    {":run", run},
                    {":rowIndex", optional(rowIndex)},
                    {":aux", optional(aux)}});
    return key;
}

qint64 PreparationFixture::storedRowIndex(qint64 bib, qint64 run)
{
    const QVariant value = RaceFile::scalar(
        QStringLiteral("SELECT IFNULL(RowIndex, -1) FROM StartingLists WHERE BibNumber = :bib AND Run = :run"),
        {{":bib", bib}, {":run", run}});
    return value.isValid() ? value.toLongLong() : -2;
}

int PreparationFixture::count(const QString &sql, const QVariantMap &binds)
{
    return RaceFile::scalar(sql, binds).toInt();
}

} // namespace ModelsTest
