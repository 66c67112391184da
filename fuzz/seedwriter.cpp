// Writes the seeds that the project's own code makes, into <folder>/<target>/:
// protobuf frames and COBS blocks as the link writes them, race files (new,
// and upgraded from the oldest schema) as they lie on disk and as exports, the bootstrap script, settings files,
// envelopes and synchronisation records as Dravo writes them. Run at build
// time (fuzz/CMakeLists.txt), so nothing binary is committed.

#include "fuzzsupport.h"

#include "app/cobs.h"
#include "app/synchronizationjson.h"
#include "app/utils.h"
#include "database/bootstrapscript.h"
#include "database/connectionopenhook.h"
#include "database/databasefiles.h"
#include "database/databasepool.h"
#include "database/dbvalidation.h"
#include "database/schemaupgrades.h"
#include "database/settingsfile.h"
#include "entities/globalconstants.h"
#include "entities/synchronizatione.h"
#include "links/smsrecord.h"
#include "models/eventprotobuf.h"

#include "events.pb.h"
#include "protobuf_envelope.pb.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3;
using UI::Utils;

namespace {

// Set once by main() before the first writer runs; write() builds each path from it.
QString seedFolder;

// Puts one seed into the folder of its target. mkpath() also succeeds for a folder that is there
// already, and a file of the same name is replaced, so a repeated run renews the seeds.
void write(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString folder = seedFolder + QLatin1Char('/') + target;
    DravoFuzz::require(QDir().mkpath(folder), "the seed folder is made", folder);
    DravoFuzz::writeFile(folder + QLatin1Char('/') + name, bytes);
}

// Builds one message of each kind, frames them with the numbers 1 to 6 and saves each frame alone,
// then all of them joined.
void writeFrames()
{
    auto request = std::make_unique<protoVek3::Request>();
    request->mutable_request_all_events()->set_from(12);
    auto response = std::make_unique<protoVek3::Response>();
    response->set_req_msg_id(7);
    response->mutable_response_info()->set_device_type(QByteArrayLiteral("Vek3").toStdString());
    response->mutable_response_info()->set_events_count(250);
    auto events = std::make_unique<protoVek3::Events>();
    // Matches the two events that the loop adds.
    events->set_last_index(2);
    // The first event gets the id event-1, bib number 101 and ticks 88473600050000; the second
    // gets event-2, 102 and 88473600100000.
    for (int i = 1; i <= 2; ++i) {
        protoVek3::EvtRaceEvent *event = events->add_race_event();
        event->set_id_event(QStringLiteral("event-%1").arg(i).toStdString());
        event->set_bib_number(100 + i);
        event->set_run(1);
        event->set_physical_channel(i);
        event->mutable_ticks()->set_value(88473600000000 + i * 50000);
        event->mutable_extra()->set_value("{}");
    }
    auto ack = std::make_unique<protoVek3::Ack>();
    ack->set_msg_id(41);
    auto synchronizationes = std::make_unique<protoVek3::Synchronizationes>();
    protoVek3::Synchronization *sync = synchronizationes->add_synchronization();
    sync->set_origin(4);
    sync->set_timestamp(88473612345650);
    sync->mutable_offset()->set_value(-2500);

    // Each message is moved into its call, so it has to be filled before this point and is gone
    // after it. The last frame is given no message at all.
    const QByteArray frames[] = {
        Utils::createProtobufData(1, std::move(request)),  Utils::createProtobufData(2, std::move(response)),
        Utils::createProtobufData(3, std::move(events)),   Utils::createProtobufData(4, std::move(ack)),
        Utils::createProtobufData(5, std::move(synchronizationes)), Utils::createProtobufData(6, nullptr),
    };
    // Paired with frames by index: a new frame needs its name at the same place here and a higher
    // bound in the loop below.
    const char *names[] = {"request", "response", "events", "ack", "synchronizationes", "header-only"};
    QByteArray all;
    for (int i = 0; i < 6; ++i) {
        DravoFuzz::require(!frames[i].isEmpty(), "a seed frame is written", QString::fromLatin1(names[i]));
        write(QStringLiteral("protobuf_envelope"), QString::fromLatin1(names[i]), frames[i]);
        all += frames[i];
    }
    // Six frames end to end, so that one input also covers finding where the next frame begins.
    write(QStringLiteral("protobuf_envelope"), QStringLiteral("several-frames"), all);
    // As the link's reader hands it over: without the leading 0x00.
    write(QStringLiteral("protobuf_envelope"), QStringLiteral("without-start-byte"), frames[2].mid(1));
}

void writeCobs()
{
    // The lengths are given because a literal with zero bytes would otherwise end at the first
    // one. The samples are a lone zero, single and adjacent zeros between data, exactly 254 bytes
    // without a zero (the longest run one COBS code byte covers), one byte more than that, and
    // long runs around three zeros.
    const QByteArray samples[] = {QByteArray("\x00", 1), QByteArray("\x11\x00\x22\x00\x00\x33", 6), QByteArray(254, 'a'),
                                  QByteArray(255, 'b'), QByteArray(600, 'c') + QByteArray(3, '\0') + QByteArray(10, 'd')};
    int n = 0;
    for (const QByteArray &sample : samples) {
        // COBS adds at most one byte for each full 254 bytes and one more, so this leaves a byte
        // to spare. For the 613 bytes of the last sample the buffer has 613 + 2 + 2 = 617.
        std::vector<std::uint8_t> encoded(sample.size() + sample.size() / 254 + 2);
        const UI::CobsResult result = UI::cobs_encode(encoded.data(), static_cast<std::uint32_t>(encoded.size()),
                                                      reinterpret_cast<const std::uint8_t *>(sample.constData()),
                                                      static_cast<std::uint32_t>(sample.size()));
        DravoFuzz::require(result.status == UI::COBS_OK, "a seed block is encoded");
        // Only the first out_len bytes belong to the block; the rest of the buffer is unused room.
        // The files are numbered from block-1 to block-5.
        write(QStringLiteral("cobs"), QStringLiteral("block-%1").arg(++n),
              QByteArray(reinterpret_cast<const char *>(encoded.data()), static_cast<int>(result.out_len)));
    }
}

// Runs one statement on the given connection, not on Qt's default one. A refused statement ends
// the process, so a race file that lacks a row never becomes a seed.
void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    DravoFuzz::require(query.exec(sql), "a seed row is written", sql + QLatin1Char(' ') + query.lastError().text());
}

// A race file as a new one, or (from startScript) as the upgrade steps leave
// one begun at an older schema, and its export.
void writeRaceFile(const QString &name, const QString &startScript)
{
    // Both race files are built at this same path, one after the other.
    const QString path = DravoFuzz::dataFolder() + QStringLiteral("/HalvoDB_seed.hdb");
    const QString connection = QStringLiteral("seed");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        DravoFuzz::require(db.open(), "the seed race file opens");
        Dal_QxORM::prepareConnection(db);
        // The older schema has to be in place before prepareRaceFile(), which then finds a file to
        // upgrade; with no script it finds a new, empty one.
        if (!startScript.isEmpty())
            Dal_QxORM::BootstrapScript::run(db, startScript);
        Dal_QxORM::prepareRaceFile(db, path);
        // The rows added below refer to this race by its id.
        exec(db, QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES ('race-1', 'SI_AS', 'Seed race')"));
        for (int i = 1; i <= 3; ++i) {
            // arg() replaces every %1 at once, so i = 2 gives event-2, row index 2, time
            // correction 2 and the extra text "lap 2", with bib number 102 and ticks
            // 88473600100000.
            exec(db, QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, "
                                    "LogicalChannel, Flag, TimeCorrection, Extra) VALUES ('event-%1', 'race-1', %1, %2, 1, %3, 1, "
                                    "1, 0, %1, 'lap %1')")
                         .arg(i)
                         .arg(100 + i)
                         .arg(88473600000000LL + i * 50000));
        }
        exec(db, QStringLiteral("INSERT INTO Settings (idSetting, idRace, ParameterName, DataValue) "
                                "VALUES ('setting-1', 'race-1', 'Laps', '3')"));
        exec(db, QStringLiteral("INSERT INTO DualTimerItems (idDualTimerItem, idRace, QueueIndex, RowIndex, ItemIndex, "
                                "StartTimerValue, TimerValue, IsArrived) VALUES ('item-1', 'race-1', 1, 1, 1, 500, 61234, 1)"));
        // Closed before the file is read back as plain bytes, so that the copy holds all the rows.
        db.close();
    }
    // Qt requires that no handle to a connection is left when it is removed, which is why db lives
    // in a block of its own. The name is then free for the next race file.
    QSqlDatabase::removeDatabase(connection);
    // Copied before the export, because signDatabase() is given this same path; the exported copy
    // is read after it.
    write(QStringLiteral("race_import"), name + QStringLiteral(".hdb"), DravoFuzz::readFile(path));

    UI::DBValidation validation;
    DravoFuzz::require(validation.signDatabase(path), "the seed race file is exported", validation.errorString());
    write(QStringLiteral("race_import"), name + QStringLiteral("-exported.hdb"), DravoFuzz::readFile(path));
    // Otherwise the next call would open this file, with its tables and rows, in place of a new
    // one.
    DravoFuzz::require(Dal_QxORM::removeDatabaseFiles(path), "the seed race file is removed", path);
}

// Leaves four seeds: the new and the upgraded race file, each as it lies on disk and as exported.
void writeRaceFiles()
{
    writeRaceFile(QStringLiteral("race"), QString());
    writeRaceFile(QStringLiteral("upgraded"), QString::fromLatin1(Dal_QxORM::OLDEST_SCHEMA_SCRIPT));
}

void writeTexts()
{
    // Opened without text mode, so the line ends reach the seed unchanged.
    QFile script(DEFAULT_DATABASE_SCRIPT);
    DravoFuzz::require(script.open(QIODevice::ReadOnly), "the bootstrap script is read");
    write(QStringLiteral("bootstrap_splitter"), QStringLiteral("HalvoDB.sql"), script.readAll());

    // Values and names that are hard to carry through XML: markup characters, blanks at both ends,
    // all three kinds of line end, empty name parts, an empty name and letters outside ASCII. The
    // literal is split after \xBC because the following b is a hex digit and would be read as part
    // of the escape.
    const Dal_QxORM::SettingsFile::Map settings{{QStringLiteral("IdConfiguration"), QStringLiteral("SI_AS")},
                                                {QStringLiteral("Run 1:Start"), QStringLiteral(" <a & \"b\"> \t")},
                                                {QStringLiteral("Lines"), QStringLiteral("a\r\nb\rc\n")},
                                                {QStringLiteral("/a//b/"), QStringLiteral("x")},
                                                {QString(), QStringLiteral("root text")},
                                                {QString::fromUtf8("Zeit\xC3\xBC" "berschreitung/\xE6\x97\xA5"), QStringLiteral("1")}};
    write(QStringLiteral("xml_settings"), QStringLiteral("written.vek"), Dal_QxORM::SettingsFile::toXml(settings));

    const QJsonArray data{QJsonObject{{QStringLiteral("Bib"), 12}, {QStringLiteral("Name"), QStringLiteral("Ana")}}};
    write(QStringLiteral("json_envelope"), QStringLiteral("written.json"),
          Utils::createJsonData(QStringLiteral("Athletes"), QStringLiteral("Race"), QString(), data, false).toUtf8());
    // Differs from the envelope above in its last argument, and has no data elements.
    write(QStringLiteral("json_envelope"), QStringLiteral("framed.json"),
          Utils::createJsonData(QStringLiteral("ACK"), QStringLiteral("Events"), QStringLiteral("42"), {}, true).toUtf8());

    // Both optional fields are set, and the offset is negative, so the seed shows a sign as well.
    Entities::Synchronizatione record;
    record.setOrigin(4);
    record.setTimestamp(88473612345650);
    record.setOffset(boost::optional<qint64>(-2500));
    record.setSourceOrigin(boost::optional<qint64>(2));
    write(QStringLiteral("sync_record"), QStringLiteral("written.json"), UI::SynchronizationJson::toText(record).toUtf8());
}

} // namespace

// Event messages as the Bluetooth link writes them: every field, and none.
void writeEventMessages()
{
    Entities::Event full(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    full.setBibNumber(1234);
    full.setRun(2);
    full.setPhysicalChannel(3);
    full.setLogicalChannel(65535);
    // The cast comes first because an int cannot be shifted by 60. The value, 1152921504606846980,
    // needs 64-bit handling: a double would lose the 4.
    full.setFlag((qint64(1) << 60) | 4);
    full.setLastModifiedDate(1700000000000);
    full.setTicks(boost::optional<qint64>(qint64(1) << 54));
    full.setTicksAux(boost::optional<qint64>(-5));
    full.setPenalty(boost::optional<double>(2.25));
    full.setRadioSpeed(boost::optional<qint64>(4200));
    full.setAux(boost::optional<qint64>(9));
    full.setTimeCorrection(boost::optional<qint64>(125));
    full.setExtra(boost::optional<QString>(QStringLiteral("{}")));
    full.setAux2(boost::optional<qint64>(11));
    full.setDeviceId(boost::optional<qint64>(77));
    full.setX(boost::optional<double>(45.5));
    full.setY(boost::optional<double>(-7.0));
    full.setZ(boost::optional<double>(300.0));
    full.setidSync(boost::optional<qint64>(5));
    full.setSyncOrigin(boost::optional<qint64>(6));
    full.setDeviceType(boost::optional<QString>(QStringLiteral("TX")));
    full.setDeviceSerialNumber(boost::optional<QString>(QStringLiteral("SN-1")));
    // Present but empty, which is not the same as an optional that was never set.
    full.setDeviceVersionNumber(boost::optional<QString>(QString()));
    protoVek3::EvtRaceEvent message;
    UI::EventProtobuf::write(full, message);
    // Serialized protobuf may hold zero bytes, so the size is passed on with the data.
    const std::string every = message.SerializeAsString();
    write(QStringLiteral("event_protobuf"), QStringLiteral("every-field"), QByteArray(every.data(), int(every.size())));
    // The same id as above, spelled in capitals and with braces, so the two seeds cover both
    // spellings.
    Entities::Event bare(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    bare.setBibNumber(12);
    bare.setRun(1);
    protoVek3::EvtRaceEvent minimal;
    UI::EventProtobuf::write(bare, minimal);
    const std::string few = minimal.SerializeAsString();
    write(QStringLiteral("event_protobuf"), QStringLiteral("no-optional-field"), QByteArray(few.data(), int(few.size())));
}

// A modem's listing of SMS holding timing records, read in the listing
// state of SMS mode.
void writeModemListings()
{
    using namespace Wenlo::Vek3::UI;
    // The record's values are made up; the seed needs only a text that SmsRecord itself has
    // encoded.
    SmsRecord::Fields fields;
    fields.bibNumber = 7;
    fields.recordChannel = 255;
    fields.run = 1;
    fields.ticks = 17096460071234LL;
    const QByteArray text = SmsRecord::encode(SmsRecord::write(fields));
    const QByteArray header = "+CMGL: 1,\"REC UNREAD\",\"+41791111111\",,\"24/03/05,13:45:07+04\"\r\n";
    // One byte of value 35 comes before the modem's text. The same entry is listed twice, so that
    // reading has to go on past the first record, and OK ends the listing as it ends a modem's
    // answer.
    write(QStringLiteral("modem_replies"), QStringLiteral("record_listing"),
          QByteArray(1, char(2 * 17 + 1)) + header + text + "\r\n" + header + text + "\r\n\r\nOK\r\n");
}

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    // There is no libFuzzer here to call LLVMFuzzerInitialize, so the set-up is called directly.
    // It has to come before writeRaceFiles(), which works in the temporary data folder.
    DravoFuzz::start(&argc, &argv);
    seedFolder = QString::fromLocal8Bit(argv[1]);
    writeFrames();
    writeCobs();
    writeRaceFiles();
    writeTexts();
    writeEventMessages();
    writeModemListings();
    // Reached only when each seed was written, since a failed check aborts the process and so
    // fails the build step.
    return 0;
}
