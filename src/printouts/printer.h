#pragma once
// Stand-in until the text printouts land: nothing is printed yet.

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
