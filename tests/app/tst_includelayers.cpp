/*
 * Fails when a source folder includes a header from a layer above its own without being listed as
 * an exception, and when the list itself has gone out of date. The source folder is read from the
 * build's CMake cache first; then the exception file and the scan of src/ each yield sorted lines
 * of the same form, which are compared as sets in both directions. The match is on whole lines, so
 * moving a file with a listed include makes the old line stale.
 */
#include "testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QtTest>

// The layers of src/ from the bottom up: a folder includes only its own
// layer and those below it. The README's layout table gives the same order.
// includelayers.txt lists the includes that still run the other way, each
// group under the reason it is still there; the list only shrinks.
class TestIncludeLayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noFolderIncludesALayerAboveIt();

private:
    QString m_sourceDir;
};

namespace {

const QHash<QString, int> &layerOfFolder()
{
    // A higher number is a higher layer. Folders sharing a number, such as qmlitems and shell at
    // 16, may include each other, because the scan reports strictly greater numbers.
    static const QHash<QString, int> layers{
        {QStringLiteral("entities"), 0}, {QStringLiteral("proto"), 0},     {QStringLiteral("orm"), 1},
        {QStringLiteral("database"), 2}, {QStringLiteral("ormtables"), 2}, {QStringLiteral("dal"), 3},
        {QStringLiteral("biz"), 4},      {QStringLiteral("app"), 5},       {QStringLiteral("race"), 6},
        {QStringLiteral("models"), 7},    {QStringLiteral("intake"), 8},    {QStringLiteral("printouts"), 9},
        {QStringLiteral("links"), 10},    {QStringLiteral("bluetooth"), 11}, {QStringLiteral("boards"), 12},
        {QStringLiteral("devices"), 13},  {QStringLiteral("reports"), 14},  {QStringLiteral("programs"), 15},
        {QStringLiteral("qmlitems"), 16}, {QStringLiteral("shell"), 16},
    };
    return layers;
}

// "src/<folder>/<file>: <included path>" of every include that runs up.
QStringList upwardIncludes(const QString &sourceDir)
{
    // Group 1 is the quoted path, group 2 its first folder: "race/runningrace.h" gives race.
    // Angle-bracket includes and quoted names without a folder do not match.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"(([a-z]+)/[^\"]+)\""));
    QStringList found;
    const QDir src(sourceDir + QStringLiteral("/src"));
    QDirIterator files(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = src.relativeFilePath(files.next());
        // A file directly in src/ yields its own name here, which is no key of the map, so it is
        // skipped like a folder without a layer.
        const QString folder = path.section(QLatin1Char('/'), 0, 0);
        if (!layerOfFolder().contains(folder))
            continue;
        QFile file(files.filePath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const auto match = include.match(in.readLine());
            if (!match.hasMatch())
                continue;
            const auto target = layerOfFolder().constFind(match.captured(2));
            // A file in biz (4) that includes race/runningrace.h (6) is reported; one in race that
            // includes a biz header is not.
            if (target != layerOfFolder().cend() && *target > layerOfFolder().value(folder))
                found << QStringLiteral("src/%1: %2").arg(path, match.captured(1));
        }
    }
    // QDirIterator promises no order; sorting keeps the failure message the same from run to run.
    found.sort();
    return found;
}

// The listed exceptions: lines "src/...: ..." under "# reason" headings.
QStringList listedExceptions(const QString &fileName, QString *error)
{
    // The first problem ends the reading with a message in error and an empty list, so the caller
    // has to look at error before using the list.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + fileName;
        return {};
    }
    QStringList listed;
    bool hasReason = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('#'))) {
            // After trimming, a bare # has size 1 and gives no reason, while "# a" with size 3
            // does. Each new heading decides afresh; blank lines leave the last decision standing.
            hasReason = line.size() > 2;
        } else if (!line.isEmpty()) {
            if (!hasReason) {
                *error = QStringLiteral("no reason given above: ") + line;
                return {};
            }
            listed << line;
        }
    }
    listed.sort();
    return listed;
}

QString sourceDirOfBuild()
{
    QFile cache(qEnvironmentVariable("DRAVO_BINARY_DIR") + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // CMake stores the top source folder under this key; the path is what follows the equals sign.
    const QByteArray key("CMAKE_HOME_DIRECTORY:INTERNAL=");
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(key.size()));
    }
    return QString();
}

} // namespace

void TestIncludeLayers::initTestCase()
{
    m_sourceDir = sourceDirOfBuild();
    // A skip in initTestCase keeps QtTest from running the test function, which needs the folder.
    if (m_sourceDir.isEmpty())
        QSKIP("no build folder named in DRAVO_BINARY_DIR (run it through ctest)");
    QVERIFY(QFile::exists(m_sourceDir + QStringLiteral("/src/race/runningrace.h")));
}

void TestIncludeLayers::noFolderIncludesALayerAboveIt()
{
    QString error;
    const QStringList listed = listedExceptions(m_sourceDir + QStringLiteral("/tests/app/includelayers.txt"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList found = upwardIncludes(m_sourceDir);
    // An empty scan against a filled list stops here, before the stale check could tell the reader
    // to clear the whole list.
    QVERIFY(!found.isEmpty() || listed.isEmpty());

    const QSet<QString> foundSet(found.cbegin(), found.cend());
    const QSet<QString> listedSet(listed.cbegin(), listed.cend());
    QStringList unlisted;
    for (const QString &line : found) {
        if (!listedSet.contains(line))
            unlisted << line;
    }
    QStringList stale;
    for (const QString &line : listed) {
        if (!foundSet.contains(line))
            stale << line;
    }
    QVERIFY2(unlisted.isEmpty(),
             qPrintable(QStringLiteral("includes into a layer above their folder:\n") + unlisted.join(QLatin1Char('\n'))));
    QVERIFY2(stale.isEmpty(),
             qPrintable(QStringLiteral("listed in includelayers.txt but gone (take them off the list):\n")
                        + stale.join(QLatin1Char('\n'))));
    // Sets hide repeats, so a doubled line passes both checks above; here it shows as, say, 5
    // lines against 4 in the set.
    QVERIFY2(listed.size() == listedSet.size(), "includelayers.txt lists an include twice");
}

template struct DravoTest::Registration<TestIncludeLayers>;

#include "tst_includelayers.moc"
