/*
 * Puts one question to the operator and hands back the key and text that ended it. Both public
 * entry points pass through ask, which opens a form through BoxQuestion, gathers the form's signal
 * in a MessageResult of its own and then publishes the outcome. They differ in where a caller
 * finds the entry: show also writes it into the caller's string. The published pair is guarded by
 * one mutex, taken only for the copy and not while the question is open.
 */
#include "app/inputbox.h"

#include "app/boxquestion.h"
#include "app/messageresult.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Escape and Menu leave an entry as it was: the form still sends the field's text with them.
bool isCancel(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Menu;
}

} // namespace

Qt::Key InputBox::qmlShow(const QString &title, const QString &text, const QString &textF1, const QString &textF2,
                          const QString &textF3, const QString &textF4, const QString &textF5, int inputMethod,
                          int maxLength, const QString &mask)
{
    // The null pointer means no caller text to update: a QML caller reads the entry from
    // resultString.
    return ask(title, text, {textF1, textF2, textF3, textF4, textF5}, inputMethod, maxLength, QVariantMap(), mask,
               nullptr);
}

Qt::Key InputBox::show(const QString &title, QString &text, const QString &textF1, const QString &textF2,
                       const QString &textF3, const QString &textF4, const QString &textF5, int inputMethod,
                       int maxLength, const QVariantMap *map, const QString &mask)
{
    // text goes in twice, as the old value to display and as the target of a new entry.
    return ask(title, text, {textF1, textF2, textF3, textF4, textF5}, inputMethod, maxLength,
               map ? *map : QVariantMap(), mask, &text);
}

Qt::Key InputBox::ask(const QString &title, const QString &text, const QStringList &captions, int inputMethod,
                      int maxLength, const QVariantMap &map, const QString &mask, QString *callerText)
{
    // Declared before question, so it is destroyed after it and the form's signal has its receiver
    // for as long as question exists.
    MessageResult result;
    BoxQuestion question(m_mainItem, "addInputBox");
    const bool asked = question.ask([&](QObject *form) {
        question.link(form, SIGNAL(setResult(int, QString)), &result, SLOT(setResult(int, QString)));
        // Straight to this form: a signal of the shared instance would reach
        // every form another thread's question has open at the same time.
        return BoxQuestion::callForm(form, "setVisible",
                                     {true, title, text, captions.at(0), captions.at(1), captions.at(2),
                                      captions.at(3), captions.at(4), inputMethod, maxLength, map, mask});
    }, "setVisible InputBox false");
    if (!asked)
        return Qt::Key(0);

    const Qt::Key key = Qt::Key(result.isAnswered() ? result.key() : 0);
    // A cancel still returns its key but brings no entry: "12" typed over "7" and ended with
    // Escape gives Key_Escape and "7".
    const bool entered = result.isAnswered() && !isCancel(result.key());
    if (entered && callerText)
        *callerText = result.text();
    setResult(key, entered ? result.text() : text);
    return key;
}

Qt::Key InputBox::resultKey() const
{
    QMutexLocker lock(&m_resultMutex);
    return m_resultKey;
}

void InputBox::setResultKey(Qt::Key value)
{
    QMutexLocker lock(&m_resultMutex);
    m_resultKey = value;
}

QString InputBox::resultString() const
{
    QMutexLocker lock(&m_resultMutex);
    return m_resultString;
}

void InputBox::setResultString(const QString &value)
{
    QMutexLocker lock(&m_resultMutex);
    m_resultString = value;
}

void InputBox::setResult(Qt::Key key, const QString &string)
{
    // One lock for both fields, so two questions ending together cannot leave the key of one
    // beside the text of the other.
    QMutexLocker lock(&m_resultMutex);
    m_resultKey = key;
    m_resultString = string;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
