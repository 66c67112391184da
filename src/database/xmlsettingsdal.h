#pragma once
// Race parameters in an XML settings file (see SettingsFile for the format).
//
// The file is read at construction, or created empty when there is none.
// Changes live in memory until save(), which replaces the file atomically
// and throws when it cannot. A store that created its file, or whose
// parameters changed, saves at destruction too; a failure there can only be
// logged, so callers that must know call save() first. A store that was only
// read from never writes its file.
//
// Thread rules: none of its own; the caller serialises its use.

#include "keyvaluesettingsdal.h"
#include "settingsfile.h"

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class XmlSettingsDal : public KeyValueSettingsDal
{
public:
    // Throws WenloException "unable to read settings file:<error>" for a file
    // that is not well-formed XML (an empty one included), and "unable to open
    // settings file" when the file can be neither read nor created. An
    // existing file that cannot be read is left as it is.
    explicit XmlSettingsDal(const QString &path);
    ~XmlSettingsDal() override;
    XmlSettingsDal(const XmlSettingsDal &) = delete;
    XmlSettingsDal &operator=(const XmlSettingsDal &) = delete;

    using KeyValueSettingsDal::list;
    // One setting per parameter, in name order.
    SettingList list(bool withRelations) override;
    // Keeps the last value given for a name; returns the same setting.
    SettingPtr add(SettingPtr setting) override;
    // Removes the parameter of that name; an empty pointer.
    SettingPtr remove(SettingPtr setting) override;
    void clear() override;
    // The value as text, or an invalid QVariant for an absent name.
    QVariant get(const QVariant &idRace, const QString &parameterName) override;

    // Writes the parameters to the file; throws WenloException "unable to
    // write settings file:<error>" and then leaves the old file as it was.
    void save();
    // True while there is something that the file does not hold yet.
    bool hasUnsavedChanges() const { return m_created || m_changed; }

private:
    const QString m_path;
    SettingsFile::Map m_map;
    bool m_created = false;
    bool m_changed = false;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
