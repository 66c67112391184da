#pragma once
// Asks the operator for a text or a number on the QML screen and waits for
// the answer as if it were a function call: a new box form from "mainItem"
// ("/forms/InputBox.qml") for each question, a local event loop in the
// calling thread until the form closes or the application starts closing.
// resultKey and resultString keep the outcome of the last question.
//
// Thread rules: show and qmlShow may be called from any thread and block
// until the question has ended. Several threads may ask at once, each
// with a form of its own; the result properties hold the newest outcome.

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QQuickItem;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class InputBox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Qt::Key resultKey READ resultKey WRITE setResultKey)
    Q_PROPERTY(QString resultString READ resultString WRITE setResultString)
public:
    explicit InputBox(QObject *parent = nullptr) : QObject(parent) {}

    // The outcome of the newest question that ended, whichever thread asked it.
    Qt::Key resultKey() const;
    void setResultKey(Qt::Key value);
    QString resultString() const;
    void setResultString(const QString &value);

    // The text handed in is shown as the old value. With no answer (0 when
    // closed without one or when no box could be shown), or with Escape or
    // Menu (a cancel), text and resultString stay the text handed in; any
    // other answer puts the entry into both. inputMethod is a Qt input-method
    // hint for the field; map is handed to the form (empty when null); mask is
    // the QML input mask.
    Q_INVOKABLE Qt::Key qmlShow(const QString &title, const QString &text = QString(),
                                const QString &textF1 = QString(), const QString &textF2 = tr("Ok"),
                                const QString &textF3 = tr("Cancel"), const QString &textF4 = QString(),
                                const QString &textF5 = QString(), int inputMethod = 0, int maxLength = 100,
                                const QString &mask = QString());

public slots:
    Qt::Key show(const QString &title, QString &text, const QString &textF1 = QString(),
                 const QString &textF2 = tr("Ok"), const QString &textF3 = tr("Cancel"),
                 const QString &textF4 = QString(), const QString &textF5 = QString(), int inputMethod = 0,
                 int maxLength = 100, const QVariantMap *map = nullptr, const QString &mask = QString());

private:
    // callerText: the caller's text to update, or null.
    Qt::Key ask(const QString &title, const QString &text, const QStringList &captions, int inputMethod,
                int maxLength, const QVariantMap &map, const QString &mask, QString *callerText);

    // Sets both results together.
    void setResult(Qt::Key key, const QString &string);

    // GUI thread only.
    QPointer<QQuickItem> m_mainItem;
    // Askers on several threads write the results, QML reads them.
    mutable QMutex m_resultMutex;
    Qt::Key m_resultKey = Qt::Key(0);
    QString m_resultString;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
