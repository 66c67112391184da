#pragma once
// A text that QML could bind to. Nothing creates one in this configuration.
// GUI thread only.

#include "qmlitems/changedvalue.h"

#include <QObject>
#include <QString>

class PropertyBinding : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit PropertyBinding(QObject *parent = nullptr) : QObject(parent) {}

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (Wenlo::Vek3::UI::storeIfChanged(m_text, text))
            emit textChanged();
    }

signals:
    void textChanged();

private:
    QString m_text;
};
