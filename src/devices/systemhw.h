#pragma once
// The desktop build has no device hardware: there is nothing to load and no
// tone to play.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SystemHw : public QObject
{
    Q_OBJECT
public:
    explicit SystemHw(QObject *parent = nullptr) : QObject(parent) {}

    void loadSettings() {}
    void setSound(int frequencyHz, int durationMs, bool, bool) {}
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
