/*
 * Turns each public question into one positional value list for the form's setVisible: title, five
 * captions, time-out, escape key, confirm key. ask hands that list to a BoxQuestion and returns
 * the key that the form reported, or the caller's fallback.
 */
#include "app/msgbox.h"

#include "app/boxquestion.h"
#include "app/messageresult.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

int MsgBox::ask(const QVariantList &values, int fallback, bool withAnswer)
{
    // Declared before question, so it is destroyed after it and outlives the link made below.
    MessageResult result;
    BoxQuestion question(m_mainItem, "addMessageBox", m_hasPresetBox ? &m_presetBox : nullptr);
    const bool asked = question.ask(
        [&](QObject *form) {
            // Linked before setVisible is queued, so that an early answer is not lost.
            if (withAnswer)
                question.link(form, SIGNAL(setResult(int)), &result, SLOT(setResult(int)));
            return BoxQuestion::invokeQueued(form, "setVisible", values);
        },
        "setVisible MsgBox false");
    return asked ? result.key() : fallback;
}

Qt::Key MsgBox::show(const QString &title, const QString &textF1, const QString &textF2, const QString &textF3,
                     const QString &textF4, const QString &textF5, Qt::Key escKey, Qt::Key confirmKey)
{
    const QVariantList values{title, textF1, textF2, textF3, textF4, textF5, 0, int(escKey), int(confirmKey)};
    return Qt::Key(ask(values, escKey, true));
}

void MsgBox::show(const QString &title, int timeout)
{
    const QVariantList values{title, QString(), QString(), QString(), QString(), QString(), timeout, 0, 0};
    ask(values, 0, false);
}

bool MsgBox::sure(const QString &title)
{
    const QString header = title + QLatin1Char('\n') + tr("Are you sure?");
    const QVariantList values{header,     QString(), tr("Yes"), tr("No"), QString(), QString(), 0, int(Qt::Key_F3),
                              int(Qt::Key_F2)};
    // With fallback 0, a box that could not be shown counts as No, as does one closed without a
    // key.
    return ask(values, 0, true) == Qt::Key_F2;
}

bool MsgBox::setTitle(QObject *messageBox, const QVariant &value)
{
    return messageBox && BoxQuestion::invokeQueued(messageBox, "setTitle", {value});
}

bool MsgBox::setSubTitle(QObject *messageBox, const QVariant &value)
{
    return messageBox && BoxQuestion::invokeQueued(messageBox, "setSubTitle", {value});
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
