/*
 * Tests copyFileWaiting() on small files in a temporary folder: a copy may replace an existing
 * file, but a file is never copied onto itself. The destinations in the data rows are relative to
 * that folder. The source is read again after each call, since a copy onto itself that opened its
 * destination for writing first would empty it.
 */
#include "testmain.h"

#include "database/filecopy.h"
#include "storetestsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Wenlo::Vek3;

class TestFileCopy : public QObject
{
    Q_OBJECT

private slots:
    void copies_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("copied");
        QTest::newRow("new file") << "copy.bin" << true;
        QTest::newRow("over an existing file") << "old.bin" << true;
        QTest::newRow("same path") << "source.bin" << false;
        // Going into sub and back leads to source.bin again, which a comparison of the two texts
        // would miss. The test creates sub so that the path can be resolved.
        QTest::newRow("same file, other spelling") << "sub/../source.bin" << false;
    }

    void copies()
    {
        QFETCH(QString, destination);
        QFETCH(bool, copied);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        const QString source = dir.filePath(QStringLiteral("source.bin"));
        StoreTest::writeFile(source, "payload");
        StoreTest::writeFile(dir.filePath(QStringLiteral("old.bin")), "old");

        QCOMPARE(Dal_QxORM::copyFileWaiting(source, dir.filePath(destination)), copied);
        QCOMPARE(StoreTest::readAll(source), QByteArray("payload"));
        if (copied)
            QCOMPARE(StoreTest::readAll(dir.filePath(destination)), QByteArray("payload"));
    }

    void missingSourceCopiesNothing()
    {
        QTemporaryDir dir;
        StoreTest::writeFile(dir.filePath(QStringLiteral("old.bin")), "old");
        QVERIFY(!Dal_QxORM::copyFileWaiting(dir.filePath(QStringLiteral("none.bin")), dir.filePath(QStringLiteral("old.bin"))));
        // A source that can't be read must be noticed before the old destination is given up.
        QCOMPARE(StoreTest::readAll(dir.filePath(QStringLiteral("old.bin"))), QByteArray("old"));
    }
};

template struct DravoTest::Registration<TestFileCopy>;

#include "tst_filecopy.moc"
