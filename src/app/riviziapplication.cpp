/*
 * Passes events on to Qt's own dispatch; an exception not derived from std::exception is not
 * caught here and still leaves notify.
 */
#include "app/riviziapplication.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

RivIziApplication::RivIziApplication(int &argc, char **argv)
    : QGuiApplication(argc, argv)
{
}

bool RivIziApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        qCritical("****Exception**** RivIziApplication %s", e.what());
    }
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
