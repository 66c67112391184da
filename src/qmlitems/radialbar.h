#pragma once
// A painted circular gauge: a dial track, an inner disc, the value as text in
// the middle and a progress arc, each left out when its colour is fully
// transparent. Angles are degrees clockwise from the bottom of the circle.
// The item keeps itself square: every paint shrinks it to its shorter side.
//
// Only a change of value repaints; other changes show at the next one.
// GUI thread (QML) only.
//
// The painted items, the image provider and the validators live in this
// folder, apart from the timing subsystems: they are small helpers that QML
// creates by type or by source and that know nothing of a race.

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RadialBar : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(qreal size READ getSize WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(qreal startAngle READ getStartAngle WRITE setStartAngle NOTIFY startAngleChanged)
    Q_PROPERTY(qreal spanAngle READ getSpanAngle WRITE setSpanAngle NOTIFY spanAngleChanged)
    Q_PROPERTY(qreal minValue READ getMinValue WRITE setMinValue NOTIFY minValueChanged)
    Q_PROPERTY(qreal maxValue READ getMaxValue WRITE setMaxValue NOTIFY maxValueChanged)
    Q_PROPERTY(qreal value READ getValue WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int dialWidth READ getDialWidth WRITE setDialWidth NOTIFY dialWidthChanged)
    Q_PROPERTY(QColor backgroundColor READ getBackgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QColor foregroundColor READ getForegroundColor WRITE setForegroundColor NOTIFY foregroundColorChanged)
    Q_PROPERTY(QColor progressColor READ getProgressColor WRITE setProgressColor NOTIFY progressColorChanged)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QString suffixText READ getSuffixText WRITE setSuffixText NOTIFY suffixTextChanged)
    Q_PROPERTY(bool showText READ isShowText WRITE setShowText NOTIFY showTextChanged)
    Q_PROPERTY(Qt::PenCapStyle penStyle READ getPenStyle WRITE setPenStyle NOTIFY penStyleChanged)
    Q_PROPERTY(DialType dialType READ getDialType WRITE setDialType NOTIFY dialTypeChanged)
    Q_PROPERTY(QFont textFont READ getTextFont WRITE setTextFont NOTIFY textFontChanged)

public:
    enum DialType { FullDial, MinToMax, NoDial };
    Q_ENUM(DialType)

    explicit RadialBar(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    qreal getSize() const { return m_size; }
    qreal getStartAngle() const { return m_startAngle; }
    qreal getSpanAngle() const { return m_spanAngle; }
    qreal getMinValue() const { return m_minValue; }
    qreal getMaxValue() const { return m_maxValue; }
    qreal getValue() const { return m_value; }
    int getDialWidth() const { return m_dialWidth; }
    QColor getBackgroundColor() const { return m_backgroundColor; }
    QColor getForegroundColor() const { return m_foregroundColor; }
    QColor getProgressColor() const { return m_progressColor; }
    QColor getTextColor() const { return m_textColor; }
    QString getSuffixText() const { return m_suffixText; }
    bool isShowText() const { return m_showText; }
    Qt::PenCapStyle getPenStyle() const { return m_penStyle; }
    DialType getDialType() const { return m_dialType; }
    QFont getTextFont() const { return m_textFont; }

    void setSize(qreal size);
    void setStartAngle(qreal angle);
    void setSpanAngle(qreal angle);
    void setMinValue(qreal value);
    void setMaxValue(qreal value);
    // Also schedules a repaint.
    void setValue(qreal value);
    // Compared as a real, stored truncated.
    void setDialWidth(qreal width);
    void setBackgroundColor(const QColor &color);
    void setForegroundColor(const QColor &color);
    void setProgressColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setSuffixText(const QString &text);
    void setShowText(bool show);
    void setPenStyle(Qt::PenCapStyle style);
    void setDialType(DialType type);
    void setTextFont(const QFont &font);

signals:
    void sizeChanged();
    void startAngleChanged();
    void spanAngleChanged();
    void minValueChanged();
    void maxValueChanged();
    void valueChanged();
    void dialWidthChanged();
    void backgroundColorChanged();
    void foregroundColorChanged();
    void progressColorChanged();
    void textColorChanged();
    void suffixTextChanged();
    void penStyleChanged();
    void dialTypeChanged();
    void textFontChanged();
    void showTextChanged();

private:
    qreal m_size = 200;
    qreal m_startAngle = 40;
    qreal m_spanAngle = 280;
    qreal m_minValue = 0;
    qreal m_maxValue = 100;
    qreal m_value = 50;
    int m_dialWidth = 15;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_foregroundColor = QColor(80, 80, 80);
    QColor m_progressColor = QColor(135, 26, 5);
    QColor m_textColor = QColor(0, 0, 0);
    QString m_suffixText;
    bool m_showText = true;
    Qt::PenCapStyle m_penStyle = Qt::FlatCap;
    DialType m_dialType = MinToMax;
    QFont m_textFont;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
