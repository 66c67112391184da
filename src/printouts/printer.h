#pragma once
// The desktop build prints no text printouts: nothing is printed.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Printer : public QObject
{
    Q_OBJECT
public:
    explicit Printer(QObject *parent = nullptr) : QObject(parent) {}

    void init() {}
    void printReleaseVersion() {}
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
