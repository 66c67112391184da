#pragma once
// One race on a fresh race file and the open race object over it, with the
// athletes and starting-list rows a test seeds through plain SQL. The fresh
// file is a copy of one made once per process through a RaceFile (the same
// schema and race, under the same key), opened as RaceFile opens a new file;
// like a RaceFile, one at a time.

#include "racefile.h"

#include <QTemporaryDir>
#include <QVariant>

#include <boost/optional.hpp>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class RunningRace;
}
} // namespace Vek3
} // namespace Wenlo

namespace ModelsTest {

class PreparationFixture
{
public:
    PreparationFixture();
    ~PreparationFixture();
    PreparationFixture(const PreparationFixture &) = delete;
    PreparationFixture &operator=(const PreparationFixture &) = delete;

    Wenlo::Vek3::UI::RunningRace &race() { return *m_race; }
    QVariant idRace() const { return m_idRace; }

    // An athlete of race (the open one when invalid); its key.
    QVariant addAthlete(const boost::optional<qint64> &bib, const QString &surname = QString(),
                        const QString &name = QString(), const QVariant &race = QVariant());
    QVariant addRow(qint64 bib, qint64 run, const boost::optional<qint64> &rowIndex = boost::none,
                    const boost::optional<qint64> &aux = boost::none);
    // The stored RowIndex of the bib in the run, -2 without a row.
    static qint64 storedRowIndex(qint64 bib, qint64 run);
    static int count(const QString &sql, const QVariantMap &binds = {});

private:
    QTemporaryDir m_dir;
    QVariant m_idRace;
    std::unique_ptr<Wenlo::Vek3::UI::RunningRace> m_race;
};

} // namespace ModelsTest
