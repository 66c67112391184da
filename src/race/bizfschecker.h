#pragma once
// A holder of two folders: the first as its canonical path, the second as
// given. Nothing calls an operation of it yet.

#include <QDir>
#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace BizHW {

class BizFSChecker : public QObject
{
    Q_OBJECT
public:
    BizFSChecker(const QDir &directory, const QDir &secondDirectory, QObject *parent = nullptr)
        : QObject(parent)
        , m_directory(directory.canonicalPath())
        , m_secondDirectory(secondDirectory)
    {
    }

    const QDir &directory() const { return m_directory; }
    const QDir &secondDirectory() const { return m_secondDirectory; }

signals:
    void checked();

private:
    QDir m_directory;
    QDir m_secondDirectory;
    [[maybe_unused]] int m_checkValue = 256;
};

} // namespace BizHW
} // namespace Vek3
} // namespace Wenlo
