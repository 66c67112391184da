#pragma once
// The serial link does not listen, so no partner is ever connected.

#include <QTcpServer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Serial : public QTcpServer
{
    Q_OBJECT
public:
    explicit Serial(QObject *parent = nullptr) : QTcpServer(parent) {}

    void start() {}
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
