#pragma once
// The desktop build has no weather probe: none is ever connected.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Clima : public QObject
{
    Q_OBJECT
public:
    explicit Clima(QObject *parent = nullptr) : QObject(parent) {}

    void loadSettings() {}
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
