#include "biz/settingsbiz.h"

#include "dal/qxorm/settingsdal.h"
#include "database/jsonsettingsdal.h"
#include "database/xmlsettingsdal.h"

#include <QJsonObject>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

SettingsBiz::SettingsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::SettingsDal>::create())
{
}

SettingsBiz::~SettingsBiz()
{
    // The JSON store points into m_jsonObject: let it go before the object.
    setDal({});
}

Entities::EntityPtr<Entities::Setting> SettingsBiz::add(Entities::EntityPtr<Entities::Setting> entity)
{
    return loggedCall("Wenlo::Vek3::Biz::SettingsBiz::add", __FILE__, __LINE__, [&] {
        beforeStore(entity);
        return dal()->add(entity);
    });
}

QVariant SettingsBiz::get(const QVariant &idRace, const QString &parameterName)
{
    return loggedCall("Wenlo::Vek3::Biz::SettingsBiz::get", __FILE__, __LINE__,
                      [&] { return dal()->get(idRace, parameterName); });
}

void SettingsBiz::setDbDal()
{
    loggedCall("Wenlo::Vek3::Biz::SettingsBiz::setDbDal", __FILE__, __LINE__, [&] {
        saveXmlStore();
        select(QSharedPointer<Dal_QxORM::SettingsDal>::create(), {}, {});
    });
}

void SettingsBiz::setXmlDal(const QString &fileName)
{
    loggedCall("Wenlo::Vek3::Biz::SettingsBiz::setXmlDal", __FILE__, __LINE__, [&] {
        // Before the new store reads its file: both may name the same file.
        saveXmlStore();
        auto store = QSharedPointer<Dal_QxORM::XmlSettingsDal>::create(fileName);
        select(store, store, {});
    });
}

void SettingsBiz::setJsonDal(QSharedPointer<QJsonObject> object)
{
    loggedCall("Wenlo::Vek3::Biz::SettingsBiz::setJsonDal", __FILE__, __LINE__, [&] {
        saveXmlStore();
        if (!object)
            object = QSharedPointer<QJsonObject>::create();
        select(QSharedPointer<Dal_QxORM::JsonSettingsDal>::create(object.data()), {}, object);
    });
}

void SettingsBiz::select(QSharedPointer<Dal::SettingsDal> store, QSharedPointer<Dal_QxORM::XmlSettingsDal> xmlStore,
                         QSharedPointer<QJsonObject> jsonObject)
{
    // Store first, then the object it may point into.
    setDal(std::move(store));
    m_xmlStore = std::move(xmlStore);
    m_jsonObject = std::move(jsonObject);
}

void SettingsBiz::saveXmlStore()
{
    // A file that was only read is left as it is (it may be read-only).
    if (m_xmlStore && m_xmlStore->hasUnsavedChanges())
        m_xmlStore->save();
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
