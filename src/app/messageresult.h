#pragma once
// The answer of one operator question: the key the QML box reported, with the
// text, row index or auxiliary value that came with it. Each setResult stores
// what it receives, leaves the other fields as they are and marks the
// question answered.
//
// Thread rules: during a question only the box's setResult writes it, on the
// GUI thread; the asker reads it once its wait has ended.

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class MessageResult : public QObject
{
    Q_OBJECT
public:
    explicit MessageResult(QObject *parent = nullptr) : QObject(parent) {}

    // A Qt::Key value; 0 while no key was reported.
    int key() const { return m_key; }
    QString text() const { return m_text; }
    int index() const { return m_index; }
    QVariant aux() const { return m_aux; }
    bool isAnswered() const { return m_isAnswered; }

public slots:
    void setResult(int value);
    void setResult(int value, const QString &string);
    void setResult(int value, int index);
    void setResult(int value, int index, const QVariant &aux);

private:
    int m_key = 0;
    QString m_text;
    int m_index = 0;
    QVariant m_aux;
    bool m_isAnswered = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
