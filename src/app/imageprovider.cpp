/*
 * Hands QML the latest delivered picture, or the built-in one, under a lock shared with the
 * updates.
 */
#include "app/imageprovider.h"

#include <QMutexLocker>

namespace {

const QString DEFAULT_IMAGE = QStringLiteral(":/images/no_image.png");

} // namespace

ImageProvider::ImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_defaultImage(DEFAULT_IMAGE)
{
}

QImage ImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(id)
    QMutexLocker lock(&m_mutex);
    QImage answer = m_image.isNull() ? m_defaultImage : m_image;
    if (size)
        *size = answer.size();
    // A 200 by 200 picture requested at 100 by 50 comes back as 50 by 50, while size still says
    // 200 by 200.
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        answer = answer.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    return answer;
}

void ImageProvider::updateImage(QImage image)
{
    QMutexLocker lock(&m_mutex);
    // An equal picture emits no signal, which spares receivers a needless reload.
    if (image == m_image)
        return;
    m_image = image;
    emit imageChanged();
}
