#include "links/serialpathfinder.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

SerialPathFinder::SerialPathFinder(QObject *parent)
    : QObject(parent)
{
    connect(this, &SerialPathFinder::quit, this, &SerialPathFinder::quitHandler, Qt::DirectConnection);
}

void SerialPathFinder::process()
{
    while (m_gate.wait(WorkerGate::WAIT_FOREVER)) {
    }
    emit finished();
}

void SerialPathFinder::quitHandler()
{
    m_gate.requestQuit();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
