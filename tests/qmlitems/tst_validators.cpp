// The time and date validators of the QML fields: the empty text passes, so
// a field may be cleared; a date is corrected in place.

#include "testmain.h"

#include "qmlitems/datevalidator.h"
#include "qmlitems/timevalidator.h"

#include <QtTest>

// Lets the state pass through QVariant, as addColumn() and QFETCH need.
Q_DECLARE_METATYPE(QValidator::State)

class TestValidators : public QObject
{
    Q_OBJECT

private slots:
    void time_data();
    void time();
    void date_data();
    void date();
};

void TestValidators::time_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QValidator::State>("state");

    QTest::newRow("empty") << QString() << QValidator::Acceptable;
    QTest::newRow("minutes, seconds, tenths") << QStringLiteral("12:34.5") << QValidator::Acceptable;
    QTest::newRow("hours and ten-thousandths") << QStringLiteral("1:02:03.4567") << QValidator::Acceptable;
    // QValidator also knows Intermediate, for text that may still become valid. Letters must give
    // Invalid, on which a text field refuses the edit.
    QTest::newRow("letters") << QStringLiteral("ab") << QValidator::Invalid;
    QTest::newRow("a letter in the seconds") << QStringLiteral("12:3x.5") << QValidator::Invalid;
}

void TestValidators::time()
{
    QFETCH(QString, input);
    QFETCH(QValidator::State, state);

    TimeValidator validator;
    // validate() takes text and position by reference and could change both, so it gets copies,
    // checked afterwards. Position 3 lies past the end of the empty text and of "ab", and must
    // still come back as given.
    QString text = input;
    int pos = 3;
    QCOMPARE(validator.validate(text, pos), state);
    QCOMPARE(text, input);
    QCOMPARE(pos, 3);
}

void TestValidators::date_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QValidator::State>("state");
    QTest::addColumn<QString>("after");

    QTest::newRow("empty") << QString() << QValidator::Acceptable << QString();
    QTest::newRow("a date") << QStringLiteral("24/12/2023") << QValidator::Acceptable << QStringLiteral("24/12/2023");
    QTest::newRow("a leap day") << QStringLiteral("29/02/2024") << QValidator::Acceptable
                                << QStringLiteral("29/02/2024");
    // February 2023 has 28 days, so day 31 becomes 28. The state judges the text as it was passed
    // in, which is why it is Invalid although the text left behind is a date.
    QTest::newRow("corrected to the month's last day")
        << QStringLiteral("31/02/2023") << QValidator::Invalid << QStringLiteral("28/02/2023");
    // Only the month is pulled back into range; the day and the year stay.
    QTest::newRow("month 13 corrected to 12") << QStringLiteral("05/13/2023") << QValidator::Invalid
                                              << QStringLiteral("05/12/2023");
    QTest::newRow("letters stay") << QStringLiteral("ab/cd") << QValidator::Invalid << QStringLiteral("ab/cd");
}

void TestValidators::date()
{
    QFETCH(QString, input);
    QFETCH(QValidator::State, state);
    QFETCH(QString, after);

    DateValidator validator;
    QString text = input;
    int pos = 1;
    QCOMPARE(validator.validate(text, pos), state);
    // The corrected text comes back through the same variable, while the cursor position must not
    // move.
    QCOMPARE(text, after);
    QCOMPARE(pos, 1);
}

template struct DravoTest::Registration<TestValidators>;

#include "tst_validators.moc"
