/*
 * Declares a time synchronisation record as a QObject with Qt properties. Id, origin and timestamp
 * always hold a number, while offset and source origin may be empty and are therefore offered both
 * as optionals and, with a trailing underscore, as plain numbers. The two forms share one field
 * and one signal.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/optionalmetatypes.h"

#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// One time synchronisation (table Synchronizationes), keyed by its row id.
// The key column is idSynchronization, without the final "e".
class Synchronizatione : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(qlonglong idSynchronization READ getidSynchronization WRITE setidSynchronization NOTIFY idSynchronizationChanged)
    Q_PROPERTY(qlonglong Origin READ getOrigin WRITE setOrigin NOTIFY OriginChanged)
    Q_PROPERTY(qlonglong Timestamp READ getTimestamp WRITE setTimestamp NOTIFY TimestampChanged)
    Q_PROPERTY(boost::optional<qint64> Offset READ getOffset WRITE setOffset NOTIFY OffsetChanged)
    Q_PROPERTY(qlonglong Offset_ READ getOffset_ WRITE setOffset NOTIFY OffsetChanged)
    Q_PROPERTY(boost::optional<qint64> SourceOrigin READ getSourceOrigin WRITE setSourceOrigin NOTIFY SourceOriginChanged)
    Q_PROPERTY(qlonglong SourceOrigin_ READ getSourceOrigin_ WRITE setSourceOrigin NOTIFY SourceOriginChanged)

public:
    explicit Synchronizatione(QObject *parent = nullptr);

    // Derived from idSynchronization; with no signal of its own, it is followed through
    // idSynchronizationChanged.
    virtual QString get_Key() const;

    qlonglong getidSynchronization() const;
    void setidSynchronization(const qlonglong &value);

    qlonglong getOrigin() const;
    void setOrigin(const qlonglong &value);

    qlonglong getTimestamp() const;
    void setTimestamp(const qlonglong &value);

    boost::optional<qint64> getOffset() const;
    void setOffset(const boost::optional<qint64> &value);
    // Plain view for readers that cannot handle an optional; use getOffset where a missing offset
    // matters.
    qlonglong getOffset_() const;
    void setOffset(const qlonglong &value);

    boost::optional<qint64> getSourceOrigin() const;
    void setSourceOrigin(const boost::optional<qint64> &value);
    qlonglong getSourceOrigin_() const;
    void setSourceOrigin(const qlonglong &value);

signals:
    void idSynchronizationChanged();
    void OriginChanged();
    void TimestampChanged();
    void OffsetChanged();
    void SourceOriginChanged();

private:
    // These three start at 0 because plain integers have no defined initial value. Unlike the
    // optionals below, they cannot express "not set".
    qlonglong m_idSynchronization = 0;
    qlonglong m_Origin = 0;
    qlonglong m_Timestamp = 0;
    // Empty until set, which is distinct from a measured offset of 0.
    boost::optional<qint64> m_Offset;
    boost::optional<qint64> m_SourceOrigin;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
