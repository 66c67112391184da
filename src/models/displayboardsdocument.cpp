// DisplayboardsListModelEx: the "Displayboards" document, its files and its
// road to the peers.

#include "models/displayboardslistmodelex.h"

#include "app/utils.h"
#include "entities/displayboard.h"
#include "entities/wenloexception.h"
#include "models/displayboardlayouts.h"
#include "models/netdocumentreader.h"
#include "race/racelogging.h"
#include "race/runningrace.h"

#include <QFile>
#include <QMutexLocker>
#include <QUuid>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::Displayboard;
using Entities::EntityList;
using Entities::EntityPtr;

namespace {

const QString DOCUMENT_TYPE = QStringLiteral("Displayboards");
const QString KEY_ID = QStringLiteral("idDisplayboard");
const QString KEY_ROW_INDEX = QStringLiteral("RowIndex");
const QString KEY_DISPLAYBOARD_INDEX = QStringLiteral("DisplayboardIndex");
const QString KEY_IP_ADDRESS = QStringLiteral("IPAddress");
const QString KEY_DATA = QStringLiteral("Data");

} // namespace

// The race isn't written: whoever reads the document gives the boards to its own open race.
// convertJSonToDisplayboard is the counterpart and reads the same keys.
QJsonObject DisplayboardsListModelEx::convertDisplayboardToJSon(const Displayboard &board)
{
    QJsonObject object;
    object.insert(KEY_ID, board.getidDisplayboard().toString());
    object.insert(KEY_ROW_INDEX, QJsonValue(board.getRowIndex()));
    object.insert(KEY_DISPLAYBOARD_INDEX, QJsonValue(board.getDisplayboardIndex()));
    // An unset address or number leaves its key out, and the reader then leaves the field unset,
    // so "none" survives the round trip and stays distinct from an empty text or 0.
    if (board.getIPAddress())
        object.insert(KEY_IP_ADDRESS, *board.getIPAddress());
    if (board.getData())
        object.insert(KEY_DATA, QJsonValue(*board.getData()));
    return object;
}

// Gives an empty pointer for an object that can't become a board; applyJSonArray skips those. The
// new board has no race yet, which replaceOnModelThread sets before storing it.
EntityPtr<Displayboard> DisplayboardsListModelEx::convertJSonToDisplayboard(const QJsonObject &object)
{
    // The board's address and its layout have no default, so an object lacking either is refused.
    // The other fields are optional.
    if (!NetDocumentReader::isPresent(object, KEY_ROW_INDEX)
        || !NetDocumentReader::isPresent(object, KEY_DISPLAYBOARD_INDEX))
        return EntityPtr<Displayboard>();
    QString key = NetDocumentReader::toKey(object, KEY_ID);
    // Two boards whose keys are no UUIDs must not share the nil key.
    if (QUuid(key).isNull())
        key = NetDocumentReader::newKey();
    auto board = EntityPtr<Displayboard>::create(key);
    board->setRowIndex(NetDocumentReader::toInt32(object.value(KEY_ROW_INDEX)));
    board->setDisplayboardIndex(NetDocumentReader::toInt32(object.value(KEY_DISPLAYBOARD_INDEX)));
    if (NetDocumentReader::isPresent(object, KEY_IP_ADDRESS))
        board->setIPAddress(boost::optional<QString>(NetDocumentReader::toText(object.value(KEY_IP_ADDRESS))));
    if (NetDocumentReader::isPresent(object, KEY_DATA))
        board->setData(boost::optional<qint64>(NetDocumentReader::toInt32(object.value(KEY_DATA))));
    return board;
}

// Framed text goes to the peers, unframed text into a file. A failure is logged and gives a null
// string.
QString DisplayboardsListModelEx::convertToJSonString(bool framed) const
{
    try {
        QJsonArray data;
        {
            // The lock covers only the reading of the rows; the text is built from the finished
            // array after it is released.
            QMutexLocker locker(&mutex());
            for (const EntityPtr<Displayboard> &board : rows())
                data.append(convertDisplayboardToJSon(*board));
        }
        return Utils::createJsonData(DOCUMENT_TYPE, QString(QLatin1String("")), QString(), data, framed);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DisplayboardsListModelEx::convertToJSonString", __LINE__);
        return QString();
    }
}

// The entry for lists from the network. It only adds the operator's permission to applyJSonArray,
// which does the work.
void DisplayboardsListModelEx::convertJSonArray(const QJsonArray &data)
{
    // A peer's list would rewrite what the boards show: only the operator
    // opens the race to that.
    if (!RunningRace::isNetCommandsAllowed()) {
        qCWarning(lcRace).noquote() << QStringLiteral("A \"Displayboards\" list of %1 boards was not applied: the "
                                                      "operator does not allow commands from the network")
                                           .arg(data.size());
        return;
    }
    applyJSonArray(data);
}

// Replaces the open race's whole list and doesn't merge: a stored board that the array lacks is
// deleted. An empty array, or one without a single usable element, therefore leaves the race with
// no boards.
void DisplayboardsListModelEx::applyJSonArray(const QJsonArray &data)
{
    try {
        EntityList<Displayboard> boards;
        for (const QJsonValue &element : data) {
            // Unusable elements are dropped one by one and the rest still count: three elements,
            // one of them without "RowIndex", store two boards.
            if (!element.isObject())
                continue;
            if (const EntityPtr<Displayboard> board = convertJSonToDisplayboard(element.toObject()))
                boards.append(board);
        }
        // When the store refuses the list, replaceBoards logs it and the model keeps its former
        // rows.
        replaceBoards(boards);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DisplayboardsListModelEx::convertJSonArray", __LINE__);
    }
}

// Text that doesn't parse or that holds another document type changes no board. It calls
// applyJSonArray directly, so the network permission plays no part when a file is imported.
void DisplayboardsListModelEx::convertJSonStringToDisplayboards(const QString &text)
{
    QString type;
    QString section;
    QString id;
    QJsonArray data;
    if (Utils::parseJsonData(text, type, section, id, data) && type == DOCUMENT_TYPE)
        applyJSonArray(data);
}

bool DisplayboardsListModelEx::exportToFile(const QString &fileName)
{
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return false;
        const QByteArray text = convertToJSonString(false).toUtf8();
        // Both sides count UTF-8 bytes, not characters, so the text is converted before its size
        // is taken.
        const bool written = file.write(text) == text.size();
        file.close();
        // The error is read after close, because buffered bytes may reach the disk only then and a
        // full disk would show up late.
        return written && file.error() == QFileDevice::NoError;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DisplayboardsListModelEx::exportToFile", __LINE__);
        return false;
    }
}

bool DisplayboardsListModelEx::importFromFile(const QString &fileName)
{
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        // The file is read completely and closed before any board changes.
        const QString text = QString::fromUtf8(file.readAll());
        file.close();
        // Captures text by reference, so it must run before this method returns.
        const auto replace = [this, &text] { convertJSonStringToDisplayboards(text); };
        // With a running displayboard the replacement goes through it, so that its active layouts
        // are made again from the new boards. Without one, only the list and the store change.
        if (m_displayboard)
            m_displayboard->replaceBoardList(replace);
        else
            replace();
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DisplayboardsListModelEx::importFromFile", __LINE__);
        return false;
    }
}

// Both functions handed over use this model, which is why the destructor waits for the send tasks.
// The text is made by the task's call to convertToJSonString, which takes the model mutex itself.
void DisplayboardsListModelEx::sendNetData()
{
    m_sendTasks.sendList(
        m_race, DOCUMENT_TYPE, [this] { return convertToJSonString(true); },
        [this](const QString &text) { emit netDataReady(text); });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
