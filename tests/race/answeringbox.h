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
    // The captions of F1 to F5 of each question, joined by '|'.
    QStringList captions;

    Q_INVOKABLE void setVisible(const QVariant &title, const QVariant &f1, const QVariant &f2, const QVariant &f3,
                                const QVariant &f4, const QVariant &f5, const QVariant &, const QVariant &,
                                const QVariant &)
    {
        questions << title.toString();
        captions << QStringList{f1.toString(), f2.toString(), f3.toString(), f4.toString(), f5.toString()}.join('|');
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
