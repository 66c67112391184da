/*
 * Serves settings from a map held in memory; the disk is touched only by the constructor, save()
 * and the destructor. One flag marks a file that was just created, the other a map whose content
 * changed. Either makes the destructor save, and a successful save() clears both.
 */
#include "xmlsettingsdal.h"

#include "databaselogging.h"
#include "entities/wenloexception.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Exceptions::WenloException;

XmlSettingsDal::XmlSettingsDal(const QString &path)
    : m_path(path)
{
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // If this throws, the object was never constructed, so its destructor does not run and
        // cannot write over the file.
        m_map = SettingsFile::read(file);
        return;
    }
    // Opening for writing would empty a file that exists but cannot be read.
    if (QFileInfo::exists(m_path) || !file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw WenloException(QObject::tr("unable to open settings file"));
    // The new file is still empty, which is not well-formed XML. The flag gets a document written
    // even if no setting is ever added.
    m_created = true;
}

XmlSettingsDal::~XmlSettingsDal()
{
    if (!hasUnsavedChanges())
        return;
    // An exception leaving a destructor would end the program, so it is logged instead.
    try {
        save();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::Dal_QxORM::XmlSettingsDal::~XmlSettingsDal", __FILE__, __LINE__);
    }
}

XmlSettingsDal::SettingList XmlSettingsDal::list(bool)
{
    SettingList settings;
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        settings.append(newSetting(it.key(), it.value()));
    return settings;
}

XmlSettingsDal::SettingPtr XmlSettingsDal::add(SettingPtr setting)
{
    if (!setting)
        return setting;
    const QString name = setting->getParameterName();
    const QString value = setting->getDataValue();
    auto it = m_map.find(name);
    // Adding a value the map already holds leaves the store unchanged and causes no write.
    if (it == m_map.end() || it.value() != value) {
        m_map.insert(name, value);
        m_changed = true;
    }
    return setting;
}

XmlSettingsDal::SettingPtr XmlSettingsDal::remove(SettingPtr setting)
{
    if (setting && m_map.remove(setting->getParameterName()) > 0)
        m_changed = true;
    return {};
}

void XmlSettingsDal::clear()
{
    if (m_map.isEmpty())
        return;
    m_map.clear();
    m_changed = true;
}

QVariant XmlSettingsDal::get(const QVariant &, const QString &parameterName)
{
    const auto it = m_map.constFind(parameterName);
    return it == m_map.cend() ? QVariant() : QVariant(it.value());
}

void XmlSettingsDal::save()
{
    // Comes before the flags are cleared: if it throws, the changes still count as unsaved and the
    // destructor tries again.
    SettingsFile::write(m_path, m_map);
    m_created = false;
    m_changed = false;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
