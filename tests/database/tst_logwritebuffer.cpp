// The layer that joins a commit's writes to the log: every commit is whole in
// the file before another connection can see it, whatever its size, and a
// small commit is one write. It asks for the log's pages ahead of the writer.

#include "testmain.h"

#include "orm/logwritebuffer.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace Wenlo::Vek3;

namespace {

class Connection
{
public:
    explicit Connection(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
        // Commits stay in the log, where a reader finds them.
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0");
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool exec(const char *sql)
    {
        char *error = nullptr;
        const bool ok = sqlite3_exec(m_db, sql, nullptr, nullptr, &error) == SQLITE_OK;
        if (!ok)
            qWarning("%s: %s", sql, error);
        sqlite3_free(error);
        return ok;
    }

    // The first column of the first row, as text; the error's text on failure.
    QString text(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        QString result;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        else
            result = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3 *m_db = nullptr;
};

constexpr int PAGE_BYTES = 4096;

// How many of the file's pages from first up to (not with) end the page cache holds.
int residentPages(int fd, int first, int end)
{
    void *map = mmap(nullptr, size_t(end) * PAGE_BYTES, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return -1;
    QVector<unsigned char> resident(end);
    const bool ok = mincore(map, size_t(end) * PAGE_BYTES, resident.data()) == 0;
    munmap(map, size_t(end) * PAGE_BYTES);
    if (!ok)
        return -1;
    return int(std::count_if(resident.cbegin() + first, resident.cend(), [](unsigned char page) { return page & 1; }));
}

} // namespace

class TestLogWriteBuffer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCommitIsWholeForAnotherConnection();
    void aSmallCommitIsOneWrite();
    void aRestartedLogsPagesAreAskedForAheadOfTheWriter();

private:
    QTemporaryDir m_dir;
};

void TestLogWriteBuffer::initTestCase()
{
    Orm::installLogWriteBuffer();
}

void TestLogWriteBuffer::everyCommitIsWholeForAnotherConnection()
{
    const QString path = m_dir.filePath(QStringLiteral("whole.db"));
    Connection writer(path);
    Connection reader(path);
    // A small cache spills a big commit's pages to the log before its end,
    // and writes some of them there twice.
    QVERIFY(writer.exec("PRAGMA cache_size = 8"));
    QVERIFY(writer.exec("CREATE TABLE t (commitNo INTEGER, payload BLOB)"));
    // A row fills most of a page, so commit n writes about n frames: the
    // commits' last frames fall at every place of the buffer, its end too.
    qint64 sum = 0;
    qint64 rows = 0;
    for (int commitNo = 1; commitNo <= 48; ++commitNo) {
        QVERIFY(writer.exec("BEGIN"));
        for (int row = 0; row < commitNo; ++row)
            QVERIFY(writer.exec(qPrintable(QStringLiteral("INSERT INTO t VALUES (%1, randomblob(3500))").arg(commitNo))));
        QVERIFY(writer.exec("COMMIT"));
        sum += qint64(commitNo) * commitNo;
        rows += commitNo;
        QCOMPARE(reader.text("SELECT COUNT(*) || ' ' || SUM(commitNo) FROM t"),
                 QStringLiteral("%1 %2").arg(rows).arg(sum));
        QCOMPARE(reader.text("PRAGMA quick_check"), QStringLiteral("ok"));
    }
    // A transaction rolled back after its pages spilled leaves nothing, and
    // the next commit writes over its frames.
    QVERIFY(writer.exec("BEGIN; INSERT INTO t VALUES (0, randomblob(200000)); ROLLBACK"));
    QVERIFY(writer.exec("INSERT INTO t VALUES (1, randomblob(3500))"));
    QCOMPARE(reader.text("SELECT COUNT(*) FROM t"), QString::number(rows + 1));
    QCOMPARE(reader.text("PRAGMA integrity_check"), QStringLiteral("ok"));
}

void TestLogWriteBuffer::aSmallCommitIsOneWrite()
{
    Connection writer(m_dir.filePath(QStringLiteral("small.db")));
    QVERIFY(writer.exec("CREATE TABLE t (x)"));
    QVERIFY(writer.exec("INSERT INTO t VALUES (1)"));
    const unsigned long long before = Orm::logBufferWrites();
    // One frame, its header and its page.
    QVERIFY(writer.exec("INSERT INTO t VALUES (2)"));
    QCOMPARE(Orm::logBufferWrites() - before, 1ull);
}

void TestLogWriteBuffer::aRestartedLogsPagesAreAskedForAheadOfTheWriter()
{
    const QString path = m_dir.filePath(QStringLiteral("ahead.db"));
    Connection writer(path);
    QVERIFY(writer.exec("CREATE TABLE t (payload BLOB)"));
    // A log of about 2 MiB, checkpointed whole: the next commit starts it again.
    QVERIFY(writer.exec("BEGIN"));
    for (int row = 0; row < 500; ++row)
        QVERIFY(writer.exec("INSERT INTO t VALUES (randomblob(3500))"));
    QVERIFY(writer.exec("COMMIT"));
    QVERIFY(writer.exec("PRAGMA wal_checkpoint(PASSIVE)"));

    // The system drops the log's pages, as it may drop pages written long ago.
    const int fd = ::open(QFile::encodeName(path + QStringLiteral("-wal")).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    ::fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    // The first commit writes two frames (pages 0 to 2); the pages behind
    // them, up to 128 KiB, are the ones it should have asked for.
    const int first = 4;
    const int end = 32;
    const int before = residentPages(fd, first, end);
    if (before == end - first) {
        ::close(fd);
        QSKIP("this file system keeps every page of the log");
    }
    QVERIFY(writer.exec("INSERT INTO t VALUES (randomblob(100))"));
    const int after = residentPages(fd, first, end);
    ::close(fd);
    QCOMPARE(after, end - first);
}

template struct DravoTest::Registration<TestLogWriteBuffer>;

#include "tst_logwritebuffer.moc"
