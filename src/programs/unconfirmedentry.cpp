/*
 * Guards the way out of a timing page: an idle key control lets the caller go on, while a busy one
 * signals its error and a timed message asks for confirmation.
 */
#include "programs/unconfirmedentry.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "intake/keycontrol.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int QUIT_MESSAGE_MS = 1500;

} // namespace

bool refuseUnconfirmedEntry(KeyControl &control)
{
    if (!control.isBusy())
        return false;
    emit control.setError();
    // Without an application object the refusal still stands, only the message is left out.
    if (Application *app = applicationPointer.data())
        app->messageBox().show(QCoreApplication::translate("Wenlo::Vek3::UI::TimingProgram",
                                                           "Please confirm the entered data"),
                               QUIT_MESSAGE_MS);
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
