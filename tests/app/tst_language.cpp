/*
 * Checks which translation catalogues the application finds and how it changes between them. Each
 * test builds its own AppFixture, sets a language code and looks up one known text through
 * QCoreApplication::translate, so what counts is the translators in effect and not the stored
 * code. Two tests first move the process into a temporary folder with a misleading catalogue,
 * which must have no influence; the folder has to be in place before the fixture is built.
 */
#include "testmain.h"

#include "appfixture.h"

#include "app/application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Wenlo::Vek3::UI::Application;

namespace {

// If no catalogue supplies the text, translate returns the source text itself. That is why English
// and unknown codes both expect "Vintage Cars Training".
QString vintageCarsText()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Application", "Vintage Cars Training");
}

// Runs with a temporary current folder holding a planted catalogue.
class PlantedCatalogue
{
public:
    // The current folder belongs to the whole process, so the old one is saved before the switch.
    PlantedCatalogue(const QString &resource, const QString &plantedName)
        : m_previous(QDir::currentPath())
    {
        QFile::copy(resource, m_folder.filePath(plantedName));
        QDir::setCurrent(m_folder.path());
    }
    // The body runs before the members are destroyed, so the process has left the temporary folder
    // by the time QTemporaryDir removes it.
    ~PlantedCatalogue() { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void translatesFromTheBuiltInCatalogue_data();
    void translatesFromTheBuiltInCatalogue();
    void ignoresACataloguePlantedInTheCurrentFolder();
    void switchesLanguageWithOneSignal();
    void findsTheBuiltInCatalogues_data();
    void findsTheBuiltInCatalogues();
};

void TestLanguage::translatesFromTheBuiltInCatalogue_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    QTest::newRow("German") << "de_DE" << "Oldtimer-Training";
    QTest::newRow("Italian") << "it_IT" << "Allenamento auto d'epoca";
    QTest::newRow("French") << "fr_FR" << "Entraînement voitures anciennes";
    QTest::newRow("Spanish") << "es_ES" << "Entrenamiento de coches clásicos";
    QTest::newRow("Chinese") << "zh_CN" << "老爷车训练";
    QTest::newRow("English") << "en_EN" << "Vintage Cars Training";
    QTest::newRow("code is case-sensitive") << "de_de" << "Vintage Cars Training";
}

void TestLanguage::translatesFromTheBuiltInCatalogue()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);

    AppTest::AppFixture fixture;
    fixture.app().setCurrentLanguage(code);
    QCOMPARE(vintageCarsText(), expected);
    // The version text ends with the name of the version type in the current language, so the
    // language has to be set first.
    fixture.app().setVersionType(Wenlo::Vek3::UI::Vek3Enum::VINTAGE_CARS_TRAINING_VERSION);
    QVERIFY(fixture.app().versionNumber().endsWith(QLatin1Char(' ') + expected));
}

void TestLanguage::ignoresACataloguePlantedInTheCurrentFolder()
{
    // An Italian catalogue under the German name, where a relative load would find it.
    PlantedCatalogue planted(QStringLiteral(":/resources/languages/Halvo_it_IT.qm"), QStringLiteral("Halvo_de_DE.qm"));
    AppTest::AppFixture fixture;
    // A load relative to the current folder would give the Italian "Allenamento auto d'epoca"
    // here.
    fixture.app().setCurrentLanguage(QStringLiteral("de_DE"));
    QCOMPARE(vintageCarsText(), QStringLiteral("Oldtimer-Training"));
}

void TestLanguage::switchesLanguageWithOneSignal()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    QSignalSpy changed(&app, &Application::currentLanguageChanged);

    app.setCurrentLanguage(QStringLiteral("de_DE"));
    // Setting the same code again must not signal. The count is therefore 1 here and 3 after
    // French and English.
    app.setCurrentLanguage(QStringLiteral("de_DE"));
    QCOMPARE(changed.count(), 1);
    app.setCurrentLanguage(QStringLiteral("fr_FR"));
    QCOMPARE(vintageCarsText(), QStringLiteral("Entraînement voitures anciennes"));
    app.setCurrentLanguage(QStringLiteral("en_EN"));
    QCOMPARE(vintageCarsText(), QStringLiteral("Vintage Cars Training"));
    QCOMPARE(changed.count(), 3);

    app.saveSettings();
    QCOMPARE(AppTest::storedValue(QStringLiteral("CurrentLanguage")).toString(),
             QStringLiteral("en_EN"));
}

void TestLanguage::findsTheBuiltInCatalogues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("exists");

    QTest::newRow("resource path") << ":/resources/languages/Halvo_de_DE.qm" << true;
    QTest::newRow("bare name, Chinese") << "Halvo_zh_CN.qm" << true;
    QTest::newRow("bare name, French") << "Halvo_fr_FR.qm" << true;
    QTest::newRow("no such catalogue") << "Halvo_xx_XX.qm" << false;
    // This is the name planted by the test: a file that exists only in the current folder must not
    // count as a catalogue.
    QTest::newRow("only in the current folder") << "Halvo_ru_RU.qm" << false;
    QTest::newRow("empty") << QString() << false;
}

void TestLanguage::findsTheBuiltInCatalogues()
{
    QFETCH(QString, file);
    QFETCH(bool, exists);

    PlantedCatalogue planted(QStringLiteral(":/resources/languages/Halvo_it_IT.qm"), QStringLiteral("Halvo_ru_RU.qm"));
    AppTest::AppFixture fixture;
    QCOMPARE(fixture.app().existTranslationFile(file), exists);
}

// The explicit instantiation is what registers the class; no other code here refers to it.
template struct DravoTest::Registration<TestLanguage>;

#include "tst_language.moc"
