#pragma once
// The desktop build has no GPS receiver: none is ever connected.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class GPS : public QObject
{
    Q_OBJECT
public:
    explicit GPS(QObject *parent = nullptr) : QObject(parent) {}

    void loadSettings() {}
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
