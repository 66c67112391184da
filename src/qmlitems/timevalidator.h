#pragma once
// Accepts the empty text and any time that the tick-time parser reads
// ("h:mm:ss.dddd" and its shorter forms, ':' and '.'); never Intermediate.
// GUI thread (QML).

#include <QValidator>

class TimeValidator : public QValidator
{
    Q_OBJECT
public:
    explicit TimeValidator(QObject *parent = nullptr) : QValidator(parent) {}

    State validate(QString &input, int &pos) const override;
};
