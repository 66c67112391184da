#pragma once
// Puts a message on the QML screen and waits for the operator's key as if it
// were a function call: a message with captions for the function keys, a
// yes/no question, or a timed notice. Each question asks the QML item
// "mainItem" for a new box form ("/forms/MessageBox.qml"), or uses the form
// preset with setMessageBox, and runs a local event loop in the calling
// thread until the form closes or the application starts closing.
//
// Thread rules: every operation may be called from any thread and blocks
// until the question has ended; questions from several threads are
// independent. The forms live on the GUI thread. setMessageBox is for the GUI
// thread, before the questions.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QQuickItem;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class MsgBox : public QObject
{
    Q_OBJECT
public:
    explicit MsgBox(QObject *parent = nullptr) : QObject(parent) {}

    // Every later question of this object shows in messageBox, which stays
    // its creator's and is never deleted here.
    void setMessageBox(QObject *messageBox)
    {
        m_presetBox = messageBox;
        m_hasPresetBox = true;
    }

public slots:
    // The answer key; 0 when the box closed without one; escKey when no box
    // could be shown.
    Qt::Key show(const QString &title, const QString &textF1 = QString(), const QString &textF2 = QString(),
                 const QString &textF3 = QString(), const QString &textF4 = QString(),
                 const QString &textF5 = QString(), Qt::Key escKey = Qt::Key(0), Qt::Key confirmKey = Qt::Key(0));
    // A notice without captions; returns once it has closed (its timer, a key)
    // or at once when no box could be shown.
    void show(const QString &title, int timeout);
    // title, a line break and "Are you sure?" with "Yes" on F2 and "No" on F3;
    // true only for F2 (Enter and Return count as F2 there).
    bool sure(const QString &title = QString());
    // Queue a call of the form's function of the same name; whether it could be queued.
    bool setTitle(QObject *messageBox, const QVariant &value);
    bool setSubTitle(QObject *messageBox, const QVariant &value);

private:
    // The answer key, or fallback when no box was shown; with withAnswer
    // false the form's answer is not read (the timed notice).
    int ask(const QVariantList &values, int fallback, bool withAnswer);

    // GUI thread only.
    QPointer<QQuickItem> m_mainItem;
    QPointer<QObject> m_presetBox;
    // Set once, before the questions.
    bool m_hasPresetBox = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
