#pragma once
// Every descriptor the process may still open but spare, with the soft
// limit lowered to a little above those in use; all given back at the end.

#include <QDir>
#include <QVector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace DravoTest {

class DescriptorsUsedUp
{
public:
    explicit DescriptorsUsedUp(int spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        int highest = 0;
        const QDir open(QStringLiteral("/proc/self/fd"));
        for (const QString &name : open.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            highest = qMax(highest, name.toInt());
        rlimit lowered = m_saved;
        lowered.rlim_cur = qMin<rlim_t>(m_saved.rlim_cur, rlim_t(highest) + 64);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int taken = ::open("/dev/null", O_RDONLY | O_CLOEXEC); taken >= 0;
             taken = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
            m_taken << taken;
        for (int i = 0; i < spare && !m_taken.isEmpty(); ++i)
            ::close(m_taken.takeLast());
    }
    ~DescriptorsUsedUp()
    {
        for (const int taken : qAsConst(m_taken))
            ::close(taken);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp &) = delete;
    DescriptorsUsedUp &operator=(const DescriptorsUsedUp &) = delete;

private:
    rlimit m_saved{};
    QVector<int> m_taken;
};

} // namespace DravoTest
