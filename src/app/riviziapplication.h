#pragma once
// The application class of the process. Its one override keeps a standard
// exception thrown by an event receiver from ending the process: it is logged
// and the event counts as handled.

#include <QGuiApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RivIziApplication : public QGuiApplication
{
    Q_OBJECT
public:
    RivIziApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
