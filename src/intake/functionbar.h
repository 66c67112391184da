#pragma once
// The signals with which code would set the captions of the function-key bar.
// Nothing creates one today: the boxes set their own captions.

#include <QObject>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class FunctionBar : public QObject
{
    Q_OBJECT
public:
    explicit FunctionBar(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void resetFunctionBarText();
    void setFunctionBarText(QVariant index, QVariant text);
    void setFunctionBarTexts(QVariant text1, QVariant text2, QVariant text3, QVariant text4, QVariant text5);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
