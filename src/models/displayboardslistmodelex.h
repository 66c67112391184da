#pragma once
// The displayboards configured for the open race, as QML sees them under
// "DisplayboardModel": one row per board (its address RowIndex, the layout
// DisplayboardIndex of the running displayboard's layout table, an optional
// IP address and the number the layout asked for), the layout's texts as
// display roles, and the "Displayboards" document that carries the list to
// files, the race parameter "Displayboards" and the peers.
//
// A list read from a document, from another race or from a peer replaces the
// open race's boards in one transaction: a failure leaves the stored boards
// and the rows as they were. Lists from a peer or the serial link apply only
// while the operator allows commands from the network.
//
// Thread rules:
// - the model lives on the GUI thread; QML, set, the checks, loadFromIdRace,
//   saveListToDatabase, exportToFile and importFromFile run there;
// - get, getByRowIndex and data take the model mutex and may be called from
//   the board threads (a layout reads its board's row while data holds it);
// - convertJSonArray and convertJSonStringToDisplayboards may be called from
//   any thread: the boards are read on the calling thread, the store and the
//   rows change on the model's thread, and the caller waits;
// - a send task runs on the global thread pool holding the link's mutex and
//   reads the rows under the model mutex; the destructor waits for it.

#include "biz/displayboardslistmodel.h"
#include "models/netsendtasks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DisplayboardLayouts;
class RunningRace;

class DisplayboardsListModelEx : public Biz::DisplayboardsListModel
{
    Q_OBJECT

public:
    enum DisplayRoles { DisplayTypeRole = IndexRole + 100, NumberRole, VisualizationRole };

    // The stored boards of the open race, loaded at once.
    explicit DisplayboardsListModelEx(RunningRace *race, DisplayboardLayouts *displayboard, QObject *parent = nullptr);
    ~DisplayboardsListModelEx() override;

    RunningRace *race() const { return m_race; }
    DisplayboardLayouts *displayboard() const { return m_displayboard; }

    // Roles 356 to 358 ask the row's layout; a layout that fails answers an
    // invalid value (logged).
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Adds (row null), removes (displayboardIndex null) or changes the board
    // at address row; a row that no board has changes nothing.
    Q_INVOKABLE void set(const QVariant &row, const QVariant &displayboardIndex, const QVariant &data = QVariant());
    // Two boards at one address.
    Q_INVOKABLE bool checkSameRow();
    // Two boards with one non-empty IP address.
    Q_INVOKABLE bool checkSameIPAddress();
    Q_INVOKABLE void checkIsInSameNetwork() {}
    // Every role name with the row's value; invalid values outside the list.
    Q_INVOKABLE QVariantMap getData(int row);
    // The list, framed, to the peers of an active link.
    Q_INVOKABLE void sendNetData();
    // The unframed document as UTF-8; false when the file cannot be written.
    Q_INVOKABLE bool exportToFile(const QString &fileName);
    // Takes the list of a "Displayboards" document in the file (another
    // document changes nothing) and rebuilds the board layouts; false when
    // the file cannot be read.
    Q_INVOKABLE bool importFromFile(const QString &fileName);

    // The board of the row; null outside the list.
    Entities::EntityPtr<Displayboard> get(int row) const;
    // The first board at that address; null when none.
    Entities::EntityPtr<Displayboard> getByRowIndex(int boardIndex) const;
    // Shows the boards of race idRace of the open race database; the store is
    // not touched. False (logged) on a failure.
    bool loadFromIdRace(const QVariant &idRace);
    // Makes the rows shown the open race's boards (rows of another race get
    // new keys). A failure is logged and changes nothing.
    void saveListToDatabase();

    // The "Displayboards" document of the rows; empty on a failure.
    QString convertToJSonString(bool framed) const;
    // A received list (PC-to-PC or serial link): applied only while commands
    // from the network are allowed, else logged and dropped.
    void convertJSonArray(const QJsonArray &data);
    // The list of a "Displayboards" document (the race parameter); anything
    // else changes nothing.
    void convertJSonStringToDisplayboards(const QString &text);

    // One board of a document; null when the object lacks "RowIndex" or
    // "DisplayboardIndex". The race is left empty.
    static Entities::EntityPtr<Displayboard> convertJSonToDisplayboard(const QJsonObject &object);
    static QJsonObject convertDisplayboardToJSon(const Displayboard &board);

    // Replaces the open race's boards by boards (each given the open race) in
    // one transaction, then the rows, on the model's thread. False (logged)
    // on a failure: store and rows stay.
    bool replaceBoards(Entities::EntityList<Displayboard> boards);

signals:
    void netDataReady(QString netData);

private:
    static void logFailure(const std::exception &caught, const char *function, unsigned line);
    QVariant idRace() const;
    bool replaceOnModelThread(const Entities::EntityList<Displayboard> &boards);
    void applyJSonArray(const QJsonArray &data);
    QVariant askLayout(const Displayboard &board, int role) const;

    RunningRace *const m_race;
    DisplayboardLayouts *const m_displayboard;
    NetSendTasks m_sendTasks;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
