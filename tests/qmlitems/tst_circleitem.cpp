// The declared-only circle item: a colour change marks it changed, and
// checkToUpdate takes the mark back once.

#include "testmain.h"

#include "qmlitems/circleitem.h"
#include "qmlitems/propertybinding.h"

#include <QSignalSpy>
#include <QtTest>

using Wenlo::Vek3::UI::BorderGroupedProperty;
using Wenlo::Vek3::UI::CircleItem;

class TestCircleItem : public QObject
{
    Q_OBJECT

private slots:
    void colourMarksChangedUntilChecked();
    void borderIsAGroupedProperty();
    void propertyBindingAnnouncesItsText();
};

void TestCircleItem::colourMarksChangedUntilChecked()
{
    CircleItem item;
    QStringList signalOrder;
    connect(&item, &CircleItem::colorChanged, this, [&] { signalOrder << QStringLiteral("color"); });
    connect(&item, &CircleItem::isChanged, this, [&] { signalOrder << QStringLiteral("isChanged"); });

    item.setColor(Qt::green);
    // One setColor() gives both signals, the colour's own first. The same green again, just below,
    // must add nothing, so the list stays at two.
    QCOMPARE(signalOrder, (QStringList{QStringLiteral("color"), QStringLiteral("isChanged")}));
    QVERIFY(item.getIsChanged());
    item.setColor(Qt::green);
    QCOMPARE(signalOrder.size(), 2);

    item.checkToUpdate();
    QVERIFY(!item.getIsChanged());
    // Taking the mark back is itself announced, which is the third entry. The second check finds
    // no mark and stays silent.
    QCOMPARE(signalOrder.size(), 3);
    item.checkToUpdate();
    QCOMPARE(signalOrder.size(), 3);
}

void TestCircleItem::borderIsAGroupedProperty()
{
    CircleItem item;
    // Looked up by name through the meta-object, as QML does. A missing property or another type
    // gives null, caught before the spy uses the pointer.
    auto *border = item.property("border").value<BorderGroupedProperty *>();
    QVERIFY(border);
    QSignalSpy widths(border, &BorderGroupedProperty::widthChanged);
    // setProperty() is true also when the value is already 3, so the signal count is what shows
    // that the repeat was ignored.
    QVERIFY(border->setProperty("width", 3));
    QVERIFY(border->setProperty("width", 3));
    QCOMPARE(widths.count(), 1);
    QCOMPARE(border->width(), 3);
}

void TestCircleItem::propertyBindingAnnouncesItsText()
{
    PropertyBinding binding;
    QSignalSpy texts(&binding, &PropertyBinding::textChanged);
    binding.setText(QStringLiteral("a"));
    binding.setText(QStringLiteral("a"));
    binding.setText(QString());
    // Three calls but two changes: to "a", then from "a" to the empty text.
    QCOMPARE(texts.count(), 2);
}

template struct DravoTest::Registration<TestCircleItem>;

#include "tst_circleitem.moc"
