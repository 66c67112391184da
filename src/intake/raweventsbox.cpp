/*
 * Asks the operator through a BoxQuestion on the raw events form and returns the key stored in
 * m_result, or escKey when the question was not asked.
 */
#include "intake/raweventsbox.h"

#include "app/boxquestion.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

Qt::Key RawEventsBox::show(const QString &lineName, const QString &title, const QString &textF1,
                           const QString &textF2, const QString &textF3, const QString &textF4,
                           const QString &textF5, Qt::Key escKey)
{
    BoxQuestion question(m_mainItem, "addRawEventsBox");
    const bool asked = question.ask(
        [&](QObject *form) {
            // Linked before the form is told to show, so that an answer finds m_result connected.
            question.link(form, SIGNAL(setResult(int, int, QVariant)), &m_result,
                          SLOT(setResult(int, int, QVariant)));
            // The values are passed by position and must keep the order of the form's setVisible.
            return BoxQuestion::invokeQueued(form, "setVisible",
                                             {lineName, title, textF1, textF2, textF3, textF4, textF5, int(escKey)});
        },
        "setVisible RawEventsBox false");
    return asked ? Qt::Key(m_result.key()) : escKey;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
