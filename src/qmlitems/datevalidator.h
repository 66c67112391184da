#pragma once
// Accepts the empty text and any date that the date parser reads with '/'.
// A date it has to correct (31/02 -> 28/02) is replaced by the corrected
// text and answered Invalid, so the field shows the correction. Never
// Intermediate. GUI thread (QML).

#include <QValidator>

class DateValidator : public QValidator
{
    Q_OBJECT
public:
    explicit DateValidator(QObject *parent = nullptr) : QValidator(parent) {}

    State validate(QString &input, int &pos) const override;
};
