// A partner's ASCII uploads on port 1 (start groups, starting and autostart
// lists, competitor lists, swimming race lists, start-list clears) read by
// the receive worker's upload readers into a race open on a race file of the
// fuzz process's data folder. The race and its models are made once; each
// input starts on empty tables. Holds for any input: the reading ends and
// empties the port, every reply is a negative reply, and the starting-list
// model shows every row stored.

#include "fuzzsupport.h"

#include "database/databasepool.h"
#include "database/dbsession.h"
#include "entities/race.h"
#include "links/serial.h"
#include "links/serialpathfinder.h"
#include "models/athleteslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "orm/query.h"
#include "orm/write.h"
#include "race/runningrace.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QSharedPointer>

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

namespace {

const SerialPort PCA{SerialEnum::SER_PCA, SerialEnum::SER_PCA};
const QString ID_RACE = QStringLiteral("fuzz-uploads-race");
// The tables the uploads write.
const char *const UPLOAD_TABLES[] = {"GroupBibs", "Groups", "StartingListRelays", "StartingLists", "Athletes"};

// The race, its models and the hub, once per process.
struct OpenRace
{
    OpenRace()
    {
        qApp->setProperty("DATABASE_NAME", QDir(DravoFuzz::dataFolder()).filePath(QStringLiteral("uploads.hdb")));
        Dal_QxORM::openPool();
        {
            Dal_QxORM::DbSession session;
            Orm::Query insert(
                QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES (:id, 'SI_AS', 'Fuzz')"));
            insert.bind(QStringLiteral(":id"), ID_RACE);
            session.callQuery(insert);
            session.commit();
        }
        race = QSharedPointer<RunningRace>::create(nullptr, Entities::EntityPtr<Entities::Race>::create(ID_RACE),
                                                   false);
        groups = new GroupsListModelEx(race.data());
        lists = new StartingListsListModelEx(race.data());
        athletes = new AthletesListModelEx(race.data());
        race->groupsModel = groups;
        race->startingListModel = lists;
        race->athletesModel = athletes;
        reader = new SerialPathFinder(&serial);
        reader->bindRace(race);
    }

    void emptyTables()
    {
        Dal_QxORM::DbSession session;
        for (const char *table : UPLOAD_TABLES) {
            Orm::Query wipe(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            session.callQuery(wipe);
        }
        session.commit();
        groups->refresh();
        lists->refresh();
        athletes->refresh();
    }

    int count(const char *table)
    {
        Orm::Query rows(QStringLiteral("SELECT count(*) FROM %1 WHERE idRace = :race").arg(QLatin1String(table)));
        rows.bind(QStringLiteral(":race"), ID_RACE);
        Orm::callQuery(rows);
        return rows.value(0, 0).toInt();
    }

    Serial serial;
    QSharedPointer<RunningRace> race;
    GroupsListModelEx *groups = nullptr;
    StartingListsListModelEx *lists = nullptr;
    AthletesListModelEx *athletes = nullptr;
    SerialPathFinder *reader = nullptr;
};

bool isNegativeReply(const QByteArray &reply)
{
    return reply.size() == 10 && reply.startsWith("\x17R ") && reply.endsWith("\r\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static OpenRace *open = new OpenRace;
    open->emptyTables();
    open->serial.clearSerialBuffer(0);
    // The first byte picks the program: the swimming lists and the others.
    open->race->setProgramType(size > 0 && data[0] % 2 ? RunningRace::SWIMMING : RunningRace::SINGLE_START);
    QByteArrayList replies;
    const QMetaObject::Connection collecting = QObject::connect(
        &open->serial, &Serial::sendSocketData, [&](const QByteArray &bytes) { replies << bytes; });
    open->serial.receiveSocketData(DravoFuzz::bytes(data, size));

    std::size_t passes = 0;
    SerialPathFinder &reader = *open->reader;
    for (char lead = reader.scanLeadByte(PCA); lead != 0; lead = reader.scanLeadByte(PCA)) {
        reader.dispatch(lead, PCA);
        require(++passes <= size, "every pass consumes input");
    }
    require(open->serial.isSerialBufferEmpty(PCA.key), "the port is drained");
    QObject::disconnect(collecting);
    for (const QByteArray &reply : qAsConst(replies))
        require(isNegativeReply(reply), "replies are negative replies", QString::fromLatin1(reply.toHex()));
    require(open->lists->rowCount() == open->count("StartingLists"), "the starting lists show what is stored");
    return 0;
}
