#pragma once
// Asks the operator to choose from a list on the QML screen and waits for the
// answer as if it were a function call: a new box form from "mainItem"
// ("/forms/InputComboBox.qml") for each question, a local event loop in the
// calling thread until the form closes or the application starts closing.
// resultKey and resultIndex keep the outcome of the last question.
//
// Thread rules: show may be called from any thread and blocks until the
// question has ended. Several threads may ask at once, each with a
// form of its own; the result properties hold the newest outcome.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QQuickItem;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class InputComboBox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Qt::Key resultKey READ resultKey WRITE setResultKey)
    Q_PROPERTY(int resultIndex READ resultIndex WRITE setResultIndex)
public:
    explicit InputComboBox(QObject *parent = nullptr) : QObject(parent) {}

    Qt::Key resultKey() const { return m_resultKey; }
    void setResultKey(Qt::Key value) { m_resultKey = value; }
    int resultIndex() const { return m_resultIndex; }
    void setResultIndex(int value) { m_resultIndex = value; }

    // index: the row selected at start; list: the choices. The answer key, 0
    // when closed without one (resultIndex is then index) or when no box could
    // be shown (the results stay as they were).
    Q_INVOKABLE Qt::Key show(int index, const QString &title, const QVariant &list = QVariant(),
                             const QString &textF1 = QString(), const QString &textF2 = QString(),
                             const QString &textF3 = QString(), const QString &textF4 = tr("Ok"),
                             const QString &textF5 = tr("Cancel"));

private:
    // GUI thread only.
    QPointer<QQuickItem> m_mainItem;
    Qt::Key m_resultKey = Qt::Key(0);
    int m_resultIndex = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
