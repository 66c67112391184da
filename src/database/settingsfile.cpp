#include "settingsfile.h"

#include "entities/wenloexception.h"
#include "settingsnamecodec.h"

#include <QIODevice>
#include <QObject>
#include <QSaveFile>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Exceptions::WenloException;

namespace {

const QString rootName = QStringLiteral("SettingsMap");

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

struct OpenElement
{
    QString part;
    QString text;       // all of its own text
    QString run;        // its text since its last child element
    QString firstText;  // its first run that is not blank
    bool hasChild = false;

    void endRun()
    {
        if (firstText.isNull() && !isBlank(run))
            firstText = run;
        run.clear();
    }
};

QString joinedPath(const QVector<OpenElement> &open)
{
    QStringList parts;
    // Element 0 is the root.
    for (int i = 1; i < open.size(); ++i)
        parts.append(open.at(i).part);
    return parts.join(QLatin1Char('/'));
}

// A reader turns a raw carriage return into a line feed; as a character
// reference it comes back as it was.
void writeValue(QXmlStreamWriter &writer, const QString &value)
{
    const QStringList pieces = value.split(QLatin1Char('\r'));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            writer.writeEntityReference(QStringLiteral("#13"));
        if (!pieces.at(i).isEmpty())
            writer.writeCharacters(pieces.at(i));
    }
}

} // namespace

SettingsFile::Map SettingsFile::read(QIODevice &device)
{
    Map map;
    QXmlStreamReader reader(&device);
    QVector<OpenElement> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!open.isEmpty()) {
                open.last().hasChild = true;
                open.last().endRun();
            }
            OpenElement element;
            element.part = open.isEmpty() ? QString() : SettingsNameCodec::decode(reader.name().toString());
            open.append(element);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.isEmpty()) {
                open.last().text += reader.text();
                open.last().run += reader.text();
            }
            break;
        case QXmlStreamReader::EndElement: {
            OpenElement &element = open.last();
            element.endRun();
            const bool isRoot = open.size() == 1;
            if (!isRoot && !element.hasChild)
                map.insert(joinedPath(open), element.text);
            else if (!element.firstText.isNull())
                map.insert(joinedPath(open), element.firstText);
            open.removeLast();
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError())
        throw WenloException(QObject::tr("unable to read settings file") + QLatin1Char(':') + reader.errorString());
    return map;
}

QByteArray SettingsFile::toXml(const Map &map)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(rootName);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('/'), Qt::KeepEmptyParts);
        for (const QString &part : parts)
            writer.writeStartElement(SettingsNameCodec::encode(part));
        writeValue(writer, it.value());
        for (int i = 0; i < parts.size(); ++i)
            writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

void SettingsFile::write(const QString &path, const Map &map)
{
    QSaveFile file(path);
    const QByteArray bytes = toXml(map);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(bytes) != bytes.size() || !file.commit())
        throw WenloException(QObject::tr("unable to write settings file") + QLatin1Char(':') + file.errorString());
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
