// The Application's language: one translator, loaded from the catalogues in
// the resources only (a file in the current folder must not relabel prompts),
// or removed for English.

#include "app/application.h"

#include "app/applogging.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString CATALOGUE_FOLDER = QStringLiteral(":/resources/languages");
const QString CATALOGUE_BASE_NAME = QStringLiteral("Halvo");
// Compared exactly; anything else, "en_EN" and the empty text included, is English.
const QStringList TRANSLATED_LANGUAGES = {QStringLiteral("it_IT"), QStringLiteral("zh_CN"), QStringLiteral("es_ES"),
                                          QStringLiteral("fr_FR"), QStringLiteral("de_DE")};

} // namespace

void Application::loadLanguage()
{
    QCoreApplication::removeTranslator(&m_translator);
    if (!TRANSLATED_LANGUAGES.contains(m_currentLanguage))
        return;
    if (!loadTranslator(m_currentLanguage)) {
        qCDebug(lcApp) << "Translation file not found";
        return;
    }
    QCoreApplication::installTranslator(&m_translator);
}

bool Application::loadTranslator(const QString &language)
{
    return m_translator.load(CATALOGUE_BASE_NAME + QLatin1Char('_') + language, CATALOGUE_FOLDER);
}

bool Application::existTranslationFile(const QString &file)
{
    try {
        if (file.isEmpty())
            return false;
        // A bare catalogue name means the catalogue that loadLanguage would load.
        if (!file.contains(QLatin1Char('/')))
            return QFile::exists(CATALOGUE_FOLDER + QLatin1Char('/') + file);
        return QFile::exists(file);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
