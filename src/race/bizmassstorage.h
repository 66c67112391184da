#pragma once
// The interface of a removable mass-storage device. The desktop build has
// none, so nothing creates one and it never reports a connection.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace BizHW {

class BizMassStorage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool connection READ connection NOTIFY connectionChanged)

public:
    explicit BizMassStorage(QObject *parent = nullptr) : QObject(parent) {}

    bool connection() const { return m_connection; }

signals:
    void connected();
    void disconnected();
    void connectionChanged();

private:
    bool m_connection = false;
};

} // namespace BizHW
} // namespace Vek3
} // namespace Wenlo
