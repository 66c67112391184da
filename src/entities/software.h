/*
 * Declares a version record as a QObject whose fields are Qt properties, so that QML or
 * meta-object code can read, write and watch them by name. Each writable property ties together a
 * field, a getter, a setter and a change signal. Key is read-only and follows from idSoftware.
 */
#pragma once

#include "entities/baseentity.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// A version record of the race database (table Softwares): schema versions and
// the signature row of exported databases.
class Software : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idSoftware READ getidSoftware WRITE setidSoftware NOTIFY idSoftwareChanged)
    Q_PROPERTY(QString SoftwareName READ getSoftwareName WRITE setSoftwareName NOTIFY SoftwareNameChanged)
    Q_PROPERTY(qlonglong MajorVersion READ getMajorVersion WRITE setMajorVersion NOTIFY MajorVersionChanged)
    Q_PROPERTY(qlonglong MinorVersion READ getMinorVersion WRITE setMinorVersion NOTIFY MinorVersionChanged)
    Q_PROPERTY(qlonglong RevisionVersion READ getRevisionVersion WRITE setRevisionVersion NOTIFY RevisionVersionChanged)
    Q_PROPERTY(qlonglong BuildVersion READ getBuildVersion WRITE setBuildVersion NOTIFY BuildVersionChanged)

public:
    explicit Software(QObject *parent = nullptr);

    // Has no change signal of its own: code that tracks the key has to listen to
    // idSoftwareChanged.
    virtual QString get_Key() const;

    QVariant getidSoftware() const;
    void setidSoftware(const QVariant &value);

    QString getSoftwareName() const;
    void setSoftwareName(const QString &value);

    qlonglong getMajorVersion() const;
    void setMajorVersion(const qlonglong &value);

    qlonglong getMinorVersion() const;
    void setMinorVersion(const qlonglong &value);

    qlonglong getRevisionVersion() const;
    void setRevisionVersion(const qlonglong &value);

    qlonglong getBuildVersion() const;
    void setBuildVersion(const qlonglong &value);

signals:
    void idSoftwareChanged();
    void SoftwareNameChanged();
    void MajorVersionChanged();
    void MinorVersionChanged();
    void RevisionVersionChanged();
    void BuildVersionChanged();

private:
    // Starts as an invalid QVariant, which keeps a record without an id distinct from one whose id
    // is 0.
    QVariant m_idSoftware;
    QString m_SoftwareName;
    // The four numbers are set to 0 here because a plain integer member would otherwise be
    // indeterminate until its setter ran.
    qlonglong m_MajorVersion = 0;
    qlonglong m_MinorVersion = 0;
    qlonglong m_RevisionVersion = 0;
    qlonglong m_BuildVersion = 0;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
