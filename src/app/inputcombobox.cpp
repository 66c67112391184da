/*
 * Runs one list question through BoxQuestion, takes the chosen row and key from a MessageResult
 * and keeps them as the last outcome.
 */
#include "app/inputcombobox.h"

#include "app/boxquestion.h"
#include "app/messageresult.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Qt::Key InputComboBox::show(int index, const QString &title, const QVariant &list, const QString &textF1,
                            const QString &textF2, const QString &textF3, const QString &textF4,
                            const QString &textF5)
{
    MessageResult result;
    BoxQuestion question(m_mainItem, "addInputComboBox");
    const bool asked = question.ask([&](QObject *form) {
        question.link(form, SIGNAL(setResult(int, int)), &result, SLOT(setResult(int, int)));
        // Straight to this form, never to a form another thread has open.
        return BoxQuestion::callForm(form, "setVisible", {index, title, list, textF1, textF2, textF3, textF4, textF5});
    }, "setVisible InputComboBox false");
    // Without a form there is no outcome, so row and key of the previous question stay.
    if (!asked)
        return Qt::Key(0);

    if (result.isAnswered()) {
        // The row is taken with whatever key ended the form, Escape included; a caller tells a
        // cancel by the key.
        m_resultIndex = result.index();
        m_resultKey = Qt::Key(result.key());
    } else {
        m_resultIndex = index;
        m_resultKey = Qt::Key(0);
    }
    return m_resultKey;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
