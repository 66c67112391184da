/*
 * Converts between a map of slash-separated names and an XML document. Reading keeps a stack of
 * the open elements; when one ends, the decoded parts on the stack are joined into the entry's
 * name. Writing splits each name again and opens and closes its whole chain of elements. Both
 * directions use the same character check and report failure as a WenloException.
 */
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

// One level of the reading stack. Whether an element has children is known only at its end, so its
// whole text and its separate runs are collected side by side until then.
struct OpenElement
{
    QString part;
    QString text;       // all of its own text
    QString run;        // its text since its last child element
    QString firstText;  // its first run that is not blank
    bool hasChild = false;

    // Called when a child starts and when the element itself ends. For "x", a child, then "y", the
    // first call keeps "x" and the second changes nothing. The kept run is not trimmed.
    void endRun()
    {
        if (firstText.isNull() && !isBlank(run))
            firstText = run;
        run.clear();
    }
};

// With only the root open this gives the empty string, the name under which text directly in the
// root is stored.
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
    // "a\rb" splits into "a" and "b" with one reference between them. A lone "\r" gives two empty
    // pieces, so only the reference is written.
    const QStringList pieces = value.split(QLatin1Char('\r'));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            writer.writeEntityReference(QStringLiteral("#13"));
        if (!pieces.at(i).isEmpty())
            writer.writeCharacters(pieces.at(i));
    }
}

[[noreturn]] void refuseWrite(const QString &why)
{
    throw WenloException(QObject::tr("unable to write settings file") + QLatin1Char(':') + why);
}

// The first character of text that XML 1.0 cannot hold, or -1.
int unwritableAt(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        // A proper pair counts as one character and is skipped whole. An unpaired surrogate falls
        // through to the ranges below, which leave out D800 to DFFF, and is reported.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            return i;
    }
    return -1;
}

QString hexCode(QChar ch)
{
    return QString::number(ch.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

void checkWritable(const QString &name, const QStringList &parts, const QString &value)
{
    if (parts.size() > SettingsFile::MAX_NAME_PARTS)
        refuseWrite(QObject::tr("the name %1 has more than %2 parts").arg(name).arg(SettingsFile::MAX_NAME_PARTS));
    const int at = unwritableAt(value);
    if (at >= 0)
        refuseWrite(QObject::tr("the value of %1 holds the character U+%2, which XML cannot hold").arg(name, hexCode(value.at(at))));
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
            // The root and at most MAX_NAME_PARTS elements inside it.
            if (open.size() > MAX_NAME_PARTS) {
                // The root and 16 inner elements make a size of 17, so the next start is refused
                // here. The break leaves only the switch; the raised error makes atEnd() true,
                // which ends the loop.
                reader.raiseError(QObject::tr("elements nested deeper than %1 levels").arg(MAX_NAME_PARTS));
                break;
            }
            // This must come before the append below, while last() is still the parent: a child
            // ends the parent's current run of text.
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
                // The text of one element can come in several tokens, for instance around a CDATA
                // section, so it is appended rather than assigned.
                open.last().text += reader.text();
                open.last().run += reader.text();
            }
            break;
        case QXmlStreamReader::EndElement: {
            OpenElement &element = open.last();
            element.endRun();
            const bool isRoot = open.size() == 1;
            // Picks the text that would be stored below, so that only this text is checked. The
            // root counts as an element with children even when it has none.
            const QString &value = !isRoot && !element.hasChild ? element.text : element.firstText;
            // A legacy encoding can bring what the file's XML cannot hold.
            const int unreadable = unwritableAt(value);
            if (unreadable >= 0) {
                reader.raiseError(QObject::tr("the value of %1 holds the character U+%2, which XML cannot hold")
                                      .arg(joinedPath(open), hexCode(value.at(unreadable))));
                break;
            }
            // An element without children is stored even when empty; one with children, or the
            // root, only when it has a run that is not blank.
            if (!isRoot && !element.hasChild)
                map.insert(joinedPath(open), element.text);
            else if (!element.firstText.isNull())
                map.insert(joinedPath(open), element.firstText);
            // Removed last, because element and value refer into the stack and joinedPath() still
            // needs this element's part.
            open.removeLast();
            break;
        }
        default:
            break;
        }
    }
    // Covers malformed XML as well as the errors raised above. The entries read so far are dropped
    // with the exception.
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
        // Empty parts are kept so that the name survives: "a//b" gives three parts, and the empty
        // name gives one, so every entry has at least one element.
        const QStringList parts = it.key().split(QLatin1Char('/'), Qt::KeepEmptyParts);
        // Checked before the entry's elements are opened. A throw discards the bytes built so far,
        // so no partial document is returned.
        checkWritable(it.key(), parts, it.value());
        for (const QString &part : parts)
            writer.writeStartElement(SettingsNameCodec::encode(part));
        writeValue(writer, it.value());
        for (int i = 0; i < parts.size(); ++i)
            writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    // Whatever the checks above missed: a writer error leaves a broken document.
    if (writer.hasError())
        refuseWrite(QObject::tr("the XML writer failed"));
    return bytes;
}

void SettingsFile::write(const QString &path, const Map &map)
{
    QSaveFile file(path);
    // Built before the file is opened, so a name or value that is refused leaves the disk
    // untouched.
    const QByteArray bytes = toXml(map);
    // The order matters: commit() is reached only after every byte was accepted. Without it
    // QSaveFile discards its temporary file and the old one stays.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(bytes) != bytes.size() || !file.commit())
        throw WenloException(QObject::tr("unable to write settings file") + QLatin1Char(':') + file.errorString());
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
