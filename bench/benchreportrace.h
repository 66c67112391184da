#pragma once
// A report benchmark's race: finishers with their athletes written straight
// into the open race file, so seeding costs little beside what is timed, and
// the athletes list a page would show.

#include "openrace.h"
#include "racefile.h"

#include "models/eventflagbits.h"
#include "models/athleteslistmodelex.h"
#include "models/sortfilterproxymodel.h"
#include "orm/database.h"
#include "race/runningrace.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <cstdio>
#include <memory>

namespace BenchReportRace {

constexpr qint64 SECOND = 50000;
constexpr qint64 T = 3000000000LL;

// Each bib: an athlete, a start, laps 1 to laps and a stop, in one transaction.
inline void seed(const QVariant &idRace, int rows, int laps)
{
    QSqlDatabase db = Wenlo::Vek3::Orm::Database::instance().database();
    db.transaction();
    DravoTest::RaceFile::exec(QStringLiteral("DELETE FROM Events WHERE idRace = :race"), {{":race", idRace}});
    DravoTest::RaceFile::exec(QStringLiteral("DELETE FROM Athletes WHERE idRace = :race"), {{":race", idRace}});
    qint64 rowIndex = 0;
    const auto event = [&](int bib, qint64 channel, qint64 physical, qint64 flags, qint64 ticks) {
        DravoTest::RaceFile::exec(
            QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, PhysicalChannel, "
                           "LogicalChannel, Flag, Ticks) VALUES (:id, :race, :row, :bib, 1, :physical, :logical, "
                           ":flag, :ticks)"),
            {{":id", DravoTest::RaceFile::newKey()},
             {":race", idRace},
             {":row", rowIndex++},
             {":bib", bib},
             {":physical", physical},
             {":logical", channel},
             {":flag", flags},
             {":ticks", ticks}});
    };
    for (int bib = 1; bib <= rows; ++bib) {
        DravoTest::RaceFile::exec(
            QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname, Name) "
                           "VALUES (:id, :race, :bib, :surname, :name)"),
            {{":id", DravoTest::RaceFile::newKey()},
             {":race", idRace},
             {":bib", bib},
             {":surname", QStringLiteral("Surname%1").arg(bib)},
             {":name", QStringLiteral("Name%1").arg(bib)}});
        const qint64 start = T + bib * 60 * SECOND;
        const qint64 pace = 10 * SECOND + (bib * 7919 % 500) * SECOND / 100;
        event(bib, 0, 1, Wenlo::Vek3::UI::EventBits::START_BIT_FLAG, start);
        for (int lap = 1; lap <= laps; ++lap)
            event(bib, lap, 3, Wenlo::Vek3::UI::EventBits::LAP_BIT_FLAG, start + lap * pace);
        event(bib, 65535, 2, Wenlo::Vek3::UI::EventBits::STOP_BIT_FLAG, start + (laps + 1) * pace);
    }
    db.commit();
}

// The athletes list over the open race's athletes as a page makes it (so
// an export reads its rows as script objects); null, with the reason
// printed, when QML could not make it.
inline std::unique_ptr<Wenlo::Vek3::UI::SortFilterProxyModel> athletesProxy(RaceTest::OpenRace &openRace)
{
    QQmlComponent component(&openRace.engine());
    component.setData("import tessaro.Vek3 1.0\nAthletesListsProxyModel {}\n", QUrl(QStringLiteral("qrc:/bench.qml")));
    std::unique_ptr<QObject> made(component.create(openRace.engine().rootContext()));
    auto *proxy = qobject_cast<Wenlo::Vek3::UI::SortFilterProxyModel *>(made.get());
    if (!proxy) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    made.release();
    proxy->setSource(openRace.race()->athletesModel);
    return std::unique_ptr<Wenlo::Vek3::UI::SortFilterProxyModel>(proxy);
}

} // namespace BenchReportRace
