// The file lists of the import and export form: a real folder listing of
// Qt.labs.folderlistmodel seen through the proxy, the names it shows for the
// mount folders, and the two local folders behind its URLs.
//
// The proxy over a real listing is watched by a model tester; the listing
// itself is not: Qt 5.15's folder listing changes its rows before announcing
// them, which is why the proxy takes its row changes as resets.

#include "testmain.h"
#include "trywait.h"

#include "proxyfixture.h"

#include "models/filesystemproxymodel.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using ModelsTest::ProxyFixture;
using ModelsTest::RowsModel;
using Wenlo::Vek3::UI::FileSystemProxyModel;

namespace {

// These are the listing's numbers for the file name and the file path. The hand-made rows below
// begin with "Index", so that the two names get the same numbers there.
const int FILE_NAME_ROLE = Qt::UserRole + 1;
const int FILE_PATH_ROLE = Qt::UserRole + 2;

// A function and not a constant: the folder depends on the application's name, which is not set
// yet when constants of a file are initialised.
QString appDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

class TestFileSystemProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void hidesTheSystemFoldersOfAListing();
    void showsMountFoldersUnderReadableNames_data();
    void showsMountFoldersUnderReadableNames();
    void offersTheLocalFoldersAsFileUrls();

private:
    // One QML engine serves the tests of this class; the objects made in it are local to a test
    // and are gone before it.
    ProxyFixture m_fixture;
};

void TestFileSystemProxyModel::hidesTheSystemFoldersOfAListing()
{
    QTemporaryDir media;
    // The folder "usbhd" itself is hidden and "usbhd-1" is shown, so the proxy has to compare
    // whole names and not beginnings.
    for (const char *folder : {"lost+found", "usbhd", "usbhd-1"})
        QVERIFY(QDir(media.path()).mkdir(QString::fromLatin1(folder)));
    QQmlComponent component(&m_fixture.engine());
    // The listing is a property of the proxy object, so the test can reach both through one
    // object: the rows behind the proxy and the rows it shows.
    component.setData(QStringLiteral("import QtQml 2.15\n"
                                     "import Qt.labs.folderlistmodel 2.12\n"
                                     "import tessaro.Vek3 1.0\n"
                                     "FileSystemProxyModel {\n"
                                     "    property FolderListModel listing: FolderListModel {\n"
                                     "        showDirs: true\n"
                                     "        folder: \"%1\"\n"
                                     "    }\n"
                                     "    source: listing\n"
                                     "}\n")
                          .arg(QUrl::fromLocalFile(media.path()).toString())
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/tests/Files.qml")));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *proxy = qobject_cast<FileSystemProxyModel *>(object.get());
    QVERIFY(proxy);
    auto *listing = object->property("listing").value<QAbstractItemModel *>();
    QVERIFY(listing);
    ProxyFixture::watch(proxy);

    // The folder is read in the background and its rows arrive through the event loop, so a spy
    // made here still sees the first count change.
    QSignalSpy counts(proxy, &FileSystemProxyModel::countChanged);

    // Waiting for the listing's own three rows comes first. The proxy's count alone would not show
    // that the hidden folders had arrived and been filtered out.
    DRAVO_TRY_COMPARE(listing->rowCount(), 3);
    QCOMPARE(proxy->rowCount(), 1);
    QCOMPARE(proxy->index(0, 0).data(FILE_NAME_ROLE).toString(), QString("usbhd-1"));
    QVERIFY(counts.count() > 0);

    // A folder made later reaches the list when the listing sees it.
    counts.clear();
    QVERIFY(QDir(media.path()).mkdir(QStringLiteral("exports")));
    DRAVO_TRY_COMPARE(listing->rowCount(), 4);
    QCOMPARE(proxy->rowCount(), 2);
    // The list is in name order, so the new folder stands before "usbhd-1".
    QCOMPARE(proxy->index(0, 0).data(FILE_NAME_ROLE).toString(), QString("exports"));
    QCOMPARE(proxy->index(1, 0).data(FILE_NAME_ROLE).toString(), QString("usbhd-1"));
    QVERIFY(counts.count() > 0);
}

// A name is replaced when the name and the path both fit: "config1" with /tmp/media/config, and a
// name beginning with "usbhd-" under /tmp/media. Capitals count, and whatever does not fit comes
// back as it was.
void TestFileSystemProxyModel::showsMountFoldersUnderReadableNames_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("path");
    QTest::addColumn<QVariant>("shown");

    QTest::newRow("configuration store") << QVariant("config1") << QVariant("/tmp/media/config")
                                         << QVariant("Dravo Configurations Folder");
    QTest::newRow("config elsewhere") << QVariant("config1") << QVariant("/tmp/media/other") << QVariant("config1");
    QTest::newRow("Config is another name") << QVariant("Config1") << QVariant("/tmp/media/config")
                                            << QVariant("Config1");
    QTest::newRow("USB drive") << QVariant("usbhd-sda1") << QVariant("/tmp/media/usbhd-sda1")
                               << QVariant("USB Flash Drive");
    QTest::newRow("usbhd- elsewhere") << QVariant("usbhd-sda1") << QVariant("/mnt/usbhd-sda1")
                                      << QVariant("usbhd-sda1");
    // Without a path the place is unknown, so the name stays.
    QTest::newRow("no path") << QVariant("usbhd-sda1") << QVariant() << QVariant("usbhd-sda1");
    // An empty value stays empty, even with the path of the configuration store.
    QTest::newRow("no value") << QVariant() << QVariant("/tmp/media/config") << QVariant();
}

void TestFileSystemProxyModel::showsMountFoldersUnderReadableNames()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, path);
    QFETCH(QVariant, shown);

    RowsModel rows({"Index", "fileName", "filePath"}, {QVariantMap{{"fileName", value}, {"filePath", path}}});
    std::unique_ptr<QObject> object = m_fixture.create(QStringLiteral("FileSystemProxyModel"), QString(), &rows);
    auto *proxy = qobject_cast<FileSystemProxyModel *>(object.get());
    QVERIFY(proxy);

    // The same rule is checked twice, by the direct call and through the file name role that a
    // view reads.
    QCOMPARE(proxy->convertPathString(value, path), shown);
    QCOMPARE(proxy->index(0, 0).data(FILE_NAME_ROLE), shown);
    // The path role is not changed, so a view that shows the readable name still gets the real
    // path.
    QCOMPARE(proxy->index(0, 0).data(FILE_PATH_ROLE), path);
}

void TestFileSystemProxyModel::offersTheLocalFoldersAsFileUrls()
{
    const QString presets = appDataFolder() + QStringLiteral("/Presets");
    const QString usb = appDataFolder() + QStringLiteral("/USB");
    // Earlier runs may have left the folders behind; with them gone, their presence further down
    // is the work of the constructor.
    QDir(presets).removeRecursively();
    QDir(usb).removeRecursively();

    FileSystemProxyModel first;
    QVERIFY(QFileInfo(presets).isDir());
    QVERIFY(QFileInfo(usb).isDir());
    // A file in the folder shows whether the second proxy leaves an existing folder's contents
    // alone.
    QFile marker(usb + QStringLiteral("/race.hdb"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();

    FileSystemProxyModel second;
    QVERIFY(marker.exists());
    for (const QString &url : {second.getPathInternalPresets(), second.getPathUSB()}) {
        QVERIFY2(url.startsWith(QLatin1String("file:///")) && !url.startsWith(QLatin1String("file:////")),
                 qPrintable(url));
    }
    // Reading the URL back has to give the same folder, which also covers characters that a URL
    // writes differently.
    QCOMPARE(QUrl(second.getPathInternalPresets()).toLocalFile(), presets);
    QCOMPARE(QUrl(second.getPathUSB()).toLocalFile(), usb);
}

template struct DravoTest::Registration<TestFileSystemProxyModel>;

#include "tst_filesystemproxymodel.moc"
