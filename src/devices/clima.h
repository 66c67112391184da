#pragma once
// Stand-in until the peripheral devices land: no weather probe is connected;
// it keeps whether weather data is printed.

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

    bool isPrintClimaEnabled = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
