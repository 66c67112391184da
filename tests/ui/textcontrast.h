#pragma once
// How readable the texts of a page are: each visible text's colour against
// the colour drawn beneath it (the nearest filled rectangle behind it, else
// the window's), as the WCAG contrast ratio, the text's opacity blended in.

#include <QColor>
#include <QString>
#include <QVector>

class QQuickItem;

namespace UiTest {

struct TextContrast
{
    QString text;
    QString item;
    QColor colour;
    QColor background;
    double ratio = 0;
};

// (L1 + 0.05) / (L2 + 0.05) of the relative luminances, the lighter first.
double contrastRatio(const QColor &first, const QColor &second);

// Every visible, non-empty text under root (Text, TextInput and TextEdit
// items, a control's label among them) with the contrast it is drawn at.
QVector<TextContrast> textContrasts(QQuickItem *root, const QColor &windowColour);

} // namespace UiTest
