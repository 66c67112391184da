#pragma once
// The race files of the race-file folder for QML, one row per file: the race
// header read from it, carrying the file as its dynamic property "Path". The
// default loader is the folder scan of RacesFileSystemBiz; removing a row's
// race deletes its file, and the store refuses every file that is not a race
// file of the folder or is the open race.
//
// Two files can hold the same race (a copy keeps the race's key), so a race
// that carries a "Path" is the row of that key and that file (indexOf).
//
// Roles after "Index": "idRace", "Category", "RaceName", "Sex", "RaceDate",
// "Place", "idConfiguration", "idProgram", "Path", "ConfigurationName",
// "ProgramName" (257 to 267). An edit is written into the row's file and the
// row then shows what the file holds.

#include "biz/baselistmodel.h"
#include "biz/racesfilesystembiz.h"

#include <QJSValue>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant, Dal::RacesFileSystemDal,
                                    RacesFileSystemBiz>;

class RacesFileSystemListModel : public BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant,
                                                      Dal::RacesFileSystemDal, RacesFileSystemBiz>
{
    Q_OBJECT

public:
    using Race = Entities::Race;
    using BaseListModel::BaseListModel;
    using BaseListModel::remove;

    enum Roles {
        IdRaceRole = IndexRole + 1,
        CategoryRole,
        RaceNameRole,
        SexRole,
        RaceDateRole,
        PlaceRole,
        IdConfigurationRole,
        IdProgramRole,
        PathRole,
        ConfigurationNameRole,
        ProgramNameRole
    };

    // The invokables, in the order QML relies on; those under Q_MOC_RUN are
    // the template's operations.
#ifdef Q_MOC_RUN
    Q_INVOKABLE bool refresh();
    Q_INVOKABLE bool empty();
#endif
    // Appends the race of the race file at fileName; the race, or null when
    // the file cannot be read or holds no race.
    Q_INVOKABLE EntityPtr<Race> addFromFile(const QString &fileName);
#ifdef Q_MOC_RUN
    Q_INVOKABLE bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex());
    Q_INVOKABLE bool clear();
#endif
    // Deletes the race file at path and its row (the row of key and path).
    // False when no row has them or the file was not deleted (not a race file
    // of the folder, the open race, a failed delete).
    Q_INVOKABLE bool remove(const QVariant &key, const QVariant &path);
#ifdef Q_MOC_RUN
    Q_INVOKABLE bool addQmlObject(const QVariantMap &entityMap);
    Q_INVOKABLE bool updateQmlObject(const QVariantMap &entityMap);
#endif
    // Sets on value one property per role name, the row's data as text; value
    // is returned untouched for a row outside the list.
    Q_INVOKABLE QJSValue get(int idx, QJSValue value);
    // name + " #" + n for the first n, from the number of listed races of the
    // program on, that no listed race is named; name itself on a failure.
    Q_INVOKABLE QString getNewRaceName(const QString &name, const QString &idProgram);
    // Renames the listed race idRace and writes the name into its file. When
    // the file refuses (logged) the row keeps the name it had.
    Q_INVOKABLE void updateRaceName(const QVariant &idRace, const QString &raceName);

    int indexOf(const EntityPtr<Race> &entity) const override;

    QVariant data(const QModelIndex &index, int role) const override;
    // data of the row's index.
    QVariant data(int row, int role) const;
    QHash<int, QByteArray> roleNames() const override;
    // Writes a role only when the value changes the race (a null text is
    // written as an empty one) and stores it into the row's file; false for
    // a value that changes nothing and for the roles that are read only
    // ("Index", "idProgram", "Path", "ConfigurationName", "ProgramName").
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
#ifndef Q_MOC_RUN
    // Invokable as declared above. A race without "Path" is not added (false).
    bool addQmlObject(const QVariantMap &entityMap) override;
    // Writes the map into the race file of its "Path"; false without one.
    bool updateQmlObject(const QVariantMap &entityMap) override;
#endif
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
