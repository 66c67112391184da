#pragma once
// The race parameters: name and text value pairs of a race, read and written
// through one store at a time. The service starts on the Settings table of
// the open race database (setDbDal); setXmlDal moves it to a settings file,
// setJsonDal to a JSON object. Every switch makes a new store and releases
// the previous one; an XML store is saved first, so a settings file that
// cannot be written is reported to the caller of the switch (which then
// keeps the XML store) instead of being lost.
//
// get and add forward to the store; a std::exception is logged under the
// method's name and rethrown (BaseBiz).
//
// Thread rules: none of its own; an owner that shares one service between
// threads serialises the calls and the switches.

#include "biz/basebiz.h"
#include "dal/settingsdal.h"

#include <QSharedPointer>
#include <QString>
#include <QVariant>

class QJsonObject;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {
class XmlSettingsDal;
} // namespace Dal_QxORM
namespace Biz {

class SettingsBiz
    : public BaseBiz<Entities::Setting, Entities::EntityList<Entities::Setting>, QVariant, Dal::SettingsDal>
{
public:
    SettingsBiz();
    ~SettingsBiz() override;
    SettingsBiz(const SettingsBiz &) = default;
    SettingsBiz &operator=(const SettingsBiz &) = default;

    // The database store's insert is an INSERT OR REPLACE of the race and name.
    Entities::EntityPtr<Entities::Setting> add(Entities::EntityPtr<Entities::Setting> entity) override;
    // The stored value, or an invalid QVariant when the race has no such parameter.
    QVariant get(const QVariant &idRace, const QString &parameterName);

    // The Settings table of the open race database, on the calling thread's connection.
    void setDbDal();
    // The settings file fileName, read at once or created; throws when it cannot.
    void setXmlDal(const QString &fileName);
    // The JSON object, changed at once by every write; the service shares it
    // while the store is selected, so the caller may drop its own reference.
    void setJsonDal(QSharedPointer<QJsonObject> object);

private:
    // Throws when the selected XML store cannot write its file.
    void saveXmlStore();
    void select(QSharedPointer<Dal::SettingsDal> store, QSharedPointer<Dal_QxORM::XmlSettingsDal> xmlStore,
                QSharedPointer<QJsonObject> jsonObject);

    // Set while an XML store is selected (the same object as the store).
    QSharedPointer<Dal_QxORM::XmlSettingsDal> m_xmlStore;
    // Set while a JSON store is selected: the object that store writes into.
    QSharedPointer<QJsonObject> m_jsonObject;
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
