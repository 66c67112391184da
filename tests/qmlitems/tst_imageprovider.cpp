// The image source "image://images": our default picture until the first
// update, the last update afterwards; sizes as the QML engine asks them.

#include "testmain.h"

#include "app/imageprovider.h"

#include <QSignalSpy>
#include <QtTest>

class TestImageProvider : public QObject
{
    Q_OBJECT

private slots:
    void answersEveryIdWithTheDefaultPicture_data();
    void answersEveryIdWithTheDefaultPicture();
    void answersTheLastUpdate();
};

void TestImageProvider::answersEveryIdWithTheDefaultPicture_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("answered");

    // A default QSize is -1 by -1, hence invalid: the request carries no size, and the picture is
    // expected at its own 200 by 200.
    QTest::newRow("no size asked") << QStringLiteral("board") << QSize() << QSize(200, 200);
    QTest::newRow("0 by 0: unscaled") << QStringLiteral("x") << QSize(0, 0) << QSize(200, 200);
    QTest::newRow("one side 0: unscaled") << QString() << QSize(100, 0) << QSize(200, 200);
    // The height limits the fit: 50 / 200 is a quarter, so 200 by 200 becomes 50 by 50.
    QTest::newRow("100 by 50: the aspect kept") << QStringLiteral("board?1") << QSize(100, 50) << QSize(50, 50);
}

void TestImageProvider::answersEveryIdWithTheDefaultPicture()
{
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    QFETCH(QSize, answered);

    const QImage picture(QStringLiteral(":/images/no_image.png"));
    QVERIFY(!picture.isNull());
    ImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(id, &size, requested);
    // The size handed out is that of the unscaled picture, whatever was requested; only the
    // returned image follows the request.
    QCOMPARE(size, picture.size());
    QCOMPARE(image.size(), answered);
    // Pixels can be compared only when no scaling took place; a scaled answer is checked by its
    // size alone.
    if (answered == picture.size())
        QCOMPARE(image, picture);
}

void TestImageProvider::answersTheLastUpdate()
{
    ImageProvider provider;
    QSignalSpy changes(&provider, &ImageProvider::imageChanged);
    QImage board(160, 40, QImage::Format_RGB32);
    board.fill(Qt::yellow);

    provider.updateImage(board);
    provider.updateImage(board);
    QCOMPARE(changes.count(), 1);
    QSize size;
    QCOMPARE(provider.requestImage(QStringLiteral("any"), &size, QSize()), board);
    QCOMPARE(size, QSize(160, 40));
    // A null size pointer must be accepted. The width limits the fit here: 80 / 160 is a half, so
    // 160 by 40 becomes 80 by 20.
    QCOMPARE(provider.requestImage(QStringLiteral("any"), nullptr, QSize(80, 80)).size(), QSize(80, 20));

    // QImage shares pixels until one copy is written: fill() detaches board, so the images handed
    // out before stay yellow.
    board.fill(Qt::red);
    provider.updateImage(board);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(provider.requestImage(QString(), nullptr, QSize()).pixelColor(0, 0), QColor(Qt::red));
}

template struct DravoTest::Registration<TestImageProvider>;

#include "tst_imageprovider.moc"
