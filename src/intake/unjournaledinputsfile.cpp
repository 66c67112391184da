/*
 * Keeps event rows in a JSON file in the application's configuration directory and turns that file
 * back into rows. write builds the document through objectOf and replaces the file; read checks
 * the size and passes the content to rowsOf, which rebuilds each element with rowOf. objectOf and
 * rowOf must agree on field names and number format, or rows are dropped or lose values. Reading
 * leaves the file in place, and nothing here locks it, so the caller decides when to remove it.
 */
#include "intake/unjournaledinputsfile.h"

#include "entities/race.h"
#include "intake/intakelogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace UnjournaledInputsFile {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

const QString FILE_NAME = QStringLiteral("UnjournaledInputs.json");
// The key of the row array; a document without it reads as no rows.
const QString ROWS = QStringLiteral("UnjournaledInputs");
// A file of more rows than the journal's backlog may keep is not ours.
constexpr int MAX_FILE_BYTES = 64 * 1024 * 1024;

QJsonValue number(qint64 value)
{
    // Written as text because a JSON number read as a double is exact only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    return QString::number(value);
}

template <class T>
QJsonValue optionalNumber(const boost::optional<T> &value)
{
    // None becomes a JSON null, which readNumber turns back into none.
    return value ? number(qint64(*value)) : QJsonValue();
}

// A decimal string of a 64-bit number; none when absent or null.
bool readNumber(const QJsonObject &object, const char *key, boost::optional<qint64> &value)
{
    const QJsonValue field = object.value(QLatin1String(key));
    if (field.isUndefined() || field.isNull()) {
        value = boost::none;
        return true;
    }
    bool ok = false;
    // toString gives an empty text for anything but a JSON string, so "12" is read while a bare 12
    // is refused.
    const qint64 read = field.toString().toLongLong(&ok);
    if (!ok)
        return false;
    value = read;
    return true;
}

// Gives null for an element without an id or flag, with an unreadable number, or with a penalty of
// the wrong type; rowsOf then drops that element and keeps the others.
EventPtr rowOf(const QJsonObject &object)
{
    const QString id = object.value(QStringLiteral("idEvent")).toString();
    if (id.isEmpty())
        return EventPtr();
    boost::optional<qint64> bib, ticks, ticksAux, physical, logical, radioSpeed, aux, flag, deviceId;
    const bool numbers = readNumber(object, "BibNumber", bib) && readNumber(object, "Ticks", ticks)
        && readNumber(object, "TicksAux", ticksAux) && readNumber(object, "PhysicalChannel", physical)
        && readNumber(object, "LogicalChannel", logical) && readNumber(object, "RadioSpeed", radioSpeed)
        && readNumber(object, "Aux", aux) && readNumber(object, "Flag", flag)
        && readNumber(object, "DeviceId", deviceId);
    const QJsonValue penalty = object.value(QStringLiteral("Penalty"));
    // The flag has no default, whereas a missing bib or channel becomes 0 below.
    if (!numbers || !flag || (!penalty.isUndefined() && !penalty.isNull() && !penalty.isDouble()))
        return EventPtr();
    auto row = EventPtr::create(QVariant(id));
    row->setidRace(Entities::EntityPtr<Entities::Race>::create(QVariant(object.value(QStringLiteral("idRace")).toString())));
    row->setBibNumber(bib.value_or(0));
    row->setTicks(ticks);
    row->setTicksAux(ticksAux);
    row->setPhysicalChannel(physical.value_or(0));
    row->setLogicalChannel(logical.value_or(0));
    if (penalty.isDouble())
        row->setPenalty(penalty.toDouble());
    row->setRadioSpeed(radioSpeed);
    row->setAux(aux);
    row->setFlag(*flag);
    row->setDeviceId(deviceId);
    return row;
}

QJsonObject objectOf(const Entities::Event &row)
{
    const Entities::EntityPtr<Entities::Race> race = row.getidRace();
    QJsonObject object{{QStringLiteral("idEvent"), row.getidEvent().toString()},
                       {QStringLiteral("idRace"), race ? race->getidRace().toString() : QString()},
                       {QStringLiteral("BibNumber"), number(row.getBibNumber())},
                       {QStringLiteral("Ticks"), optionalNumber(row.getTicks())},
                       {QStringLiteral("TicksAux"), optionalNumber(row.getTicksAux())},
                       {QStringLiteral("PhysicalChannel"), number(row.getPhysicalChannel())},
                       {QStringLiteral("LogicalChannel"), number(row.getLogicalChannel())},
                       {QStringLiteral("RadioSpeed"), optionalNumber(row.getRadioSpeed())},
                       {QStringLiteral("Aux"), optionalNumber(row.getAux())},
                       {QStringLiteral("Flag"), number(row.getFlag())},
                       {QStringLiteral("DeviceId"), optionalNumber(row.getDeviceId())}};
    // Already a double, so it is stored as a plain JSON number; without a penalty the field is
    // left out, and rowOf leaves it unset.
    if (const boost::optional<double> penalty = row.getPenalty())
        object.insert(QStringLiteral("Penalty"), *penalty);
    return object;
}

} // namespace

QString path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(FILE_NAME);
}

QByteArray document(const QList<EventPtr> &rows)
{
    QJsonArray array;
    for (const EventPtr &row : rows) {
        // Null entries are skipped, so the file may hold fewer rows than the list.
        if (row)
            array.append(objectOf(*row));
    }
    return QJsonDocument(QJsonObject{{ROWS, array}}).toJson(QJsonDocument::Compact);
}

QList<EventPtr> rowsOf(const QByteArray &document)
{
    QList<EventPtr> rows;
    const QJsonDocument parsed = QJsonDocument::fromJson(document);
    // Broken JSON and a document without rows both give an empty list; the caller cannot tell them
    // apart from the result.
    if (!parsed.isObject())
        return rows;
    for (const QJsonValue &element : parsed.object().value(ROWS).toArray()) {
        if (const EventPtr row = element.isObject() ? rowOf(element.toObject()) : EventPtr())
            rows.append(row);
    }
    return rows;
}

bool write(const QList<EventPtr> &rows)
{
    // QSaveFile does not create directories, and this one may not exist yet. A failure here shows
    // when the file is opened.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // The bytes go to a temporary file that takes the old one's place only on commit, so a failed
    // or short write leaves the earlier file as it was. An empty list still writes a document,
    // with an empty array.
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = document(rows);
    return file.write(bytes) == bytes.size() && file.commit();
}

QList<EventPtr> read()
{
    QFile file(path());
    // No file is the ordinary case of nothing kept, so it is not logged.
    if (!file.exists())
        return {};
    // The size is checked before anything is loaded; a file of exactly 67108864 bytes is still
    // read. A refused file stays on disk, and the caller gets an empty list as if there were none.
    if (file.size() > MAX_FILE_BYTES || !file.open(QIODevice::ReadOnly)) {
        qCCritical(lcIntake).noquote() << "The timing inputs kept in" << path() << "cannot be read back";
        return {};
    }
    return rowsOf(file.readAll());
}

void remove()
{
    // The result is dropped: a file that is not there needs no removal, and a failed one is not
    // reported.
    QFile::remove(path());
}

} // namespace UnjournaledInputsFile
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
