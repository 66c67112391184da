#pragma once
// The QML image source "image://images": the displayboard emulator's current
// picture, or ":/images/no_image.png" until it has delivered one. Every id
// gets the same picture.
//
// Thread rules: updateImage runs on the emulator's worker thread,
// requestImage on the QML engine's image-loading thread or the GUI thread;
// one mutex serialises them and every answer is a copy. imageChanged is
// emitted on the updating thread, with the mutex held: a receiver on the
// same thread must not call back into the provider.

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QQuickImageProvider>

class ImageProvider : public QObject, public QQuickImageProvider
{
    Q_OBJECT
public:
    ImageProvider();

    // The current picture (a copy), its size before scaling in size when
    // given; scaled to requestedSize, keeping its aspect ratio, when both of
    // its sides are above 0.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

signals:
    void imageChanged();

public slots:
    void updateImage(QImage image);

private:
    QImage m_image;
    const QImage m_defaultImage;
    QMutex m_mutex;
};
