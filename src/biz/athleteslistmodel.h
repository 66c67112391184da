#pragma once
// The athletes of the open race.
// The business list model over Athlete and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls,
// and the athletes' roles: "idAthlete", "BibNumber", the eleven texts
// "Surname" to "Notes" and "idRace" (257 to 270) after "Index". An unset
// field and an athlete without race read as an invalid QVariant; an edit is
// stored at once.

#include "biz/baselistmodel.h"
#include "biz/athletesbiz.h"

#include <QString>

#include <boost/optional.hpp>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Athlete, EntityList<Entities::Athlete>, QVariant, Dal::AthletesDal,
                                    AthletesBiz>;

class AthletesListModel
    : public BaseListModel<Entities::Athlete, EntityList<Entities::Athlete>, QVariant, Dal::AthletesDal, AthletesBiz>
{
    Q_OBJECT

public:
    using Athlete = Entities::Athlete;
    using BaseListModel::BaseListModel;

    enum Roles {
        IdAthleteRole = IndexRole + 1,
        BibNumberRole,
        SurnameRole,
        NameRole,
        AuxiliaryNameRole,
        NationRole,
        SexRole,
        BirthDateRole,
        CategoryRole,
        GroupNameRole,
        ClubRole,
        CodeRole,
        NotesRole,
        IdRaceRole
    };

    // One optional text of an athlete: its column name and accessors.
    struct TextField
    {
        const char *name;
        boost::optional<QString> (Athlete::*get)() const;
        void (Athlete::*set)(const boost::optional<QString> &);
    };
    // "Surname" to "Notes", in table order (roles 259 to 269).
    static const std::array<TextField, 11> &textFields();

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Athlete, QVariant)

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // A null value unsets an optional field; "Index" and unknown roles are refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
#ifndef Q_MOC_RUN
    // Invokable through the line above. A key of the map that is present is
    // always written: a null "BibNumber" gives 0, a null text an empty text.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored athlete of the map's "idAthlete" with the map's other keys
    // written into it; false when no athlete has that key.
    bool updateQmlObject(const QVariantMap &entityMap) override;
#endif

private:
    static void writeFromMap(Athlete &athlete, const QVariantMap &map);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
