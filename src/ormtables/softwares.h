#pragma once
// ORM table class of table "Softwares": a schema-version row or the signature of an exported file.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

class QDataStream;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class Softwares
{
public:
    QVariant m_idSoftware;
    QString m_SoftwareName;
    long long m_MajorVersion = 0;
    long long m_MinorVersion = 0;
    long long m_RevisionVersion = 0;
    long long m_BuildVersion = 0;

    Softwares();
    explicit Softwares(const QVariant &id);
    Softwares(const Softwares &other);
    Softwares &operator=(const Softwares &other);
    virtual ~Softwares();

    QVariant getidSoftware() const;
    void setidSoftware(const QVariant &value);

    QString getSoftwareName() const;
    void setSoftwareName(const QString &value);

    long long getMajorVersion() const;
    void setMajorVersion(const long long &value);

    long long getMinorVersion() const;
    void setMinorVersion(const long long &value);

    long long getRevisionVersion() const;
    void setRevisionVersion(const long long &value);

    long long getBuildVersion() const;
    void setBuildVersion(const long long &value);

    static QString table_name();
    static QString column_idSoftware();
    static QString column_SoftwareName();
    static QString column_MajorVersion();
    static QString column_MinorVersion();
    static QString column_RevisionVersion();
    static QString column_BuildVersion();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Softwares> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Softwares &object);
QDataStream &operator>>(QDataStream &stream, Softwares &object);

} // namespace Dal_QxORM

// Compiled once, in softwares.cpp.
extern template class Orm::Table<Dal_QxORM::Softwares>;
extern template class Orm::TableOperations<Dal_QxORM::Softwares>;

} // namespace Vek3
} // namespace Wenlo
