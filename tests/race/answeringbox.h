#pragma once
// A message box form that answers at once: the key answer gives for the
// question's text (F3 without one). Preset on the application's MsgBox.

#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace RaceTest {

class AnsweringBox : public QObject
{
    Q_OBJECT
public:
    std::function<int(const QString &question)> answer;
    QStringList questions;

    Q_INVOKABLE void setVisible(const QVariant &title, const QVariant &, const QVariant &, const QVariant &,
                                const QVariant &, const QVariant &, const QVariant &, const QVariant &,
                                const QVariant &)
    {
        questions << title.toString();
        const int key = answer ? answer(title.toString()) : int(Qt::Key_F3);
        QMetaObject::invokeMethod(
            this,
            [this, key] {
                emit setResult(key);
                emit closing();
            },
            Qt::QueuedConnection);
    }

signals:
    void setResult(int key);
    void closing();
};

} // namespace RaceTest
