/*
 * Screens JSON text in a single pass before Qt's parser gets it, and writes JSON text by walking a
 * value recursively. The screening keeps a stack of open containers and resolves each string, so
 * that keys are compared by meaning and brackets inside strings are not counted. It checks only
 * what it refuses and leaves the grammar to the parser. Writing appends to one buffer passed down
 * the recursion. Nothing is kept between calls.
 */
#include "app/jsontext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QVariant>

#include <QSet>
#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// One open object or array. expectsKey is true from '{' or ',' until the next string, which is how
// a key is told from a string value; keys stays empty for an array.
struct Container
{
    bool isObject = false;
    bool expectsKey = false;
    QSet<QString> keys;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The string whose opening quote is at i, escapes resolved; i ends on its
// closing quote (or at the end of the text). rawControl is set when it holds
// a raw control character.
QString readString(const QByteArray &text, int &i, bool &rawControl)
{
    QString value;
    // run marks the first plain byte not yet copied. Plain bytes are decoded a whole run at a
    // time, so a multi-byte UTF-8 character is never split: quote and backslash cannot occur
    // inside one.
    int run = i + 1;
    const auto flush = [&](int end) {
        if (end > run)
            value += QString::fromUtf8(text.constData() + run, end - run);
    };
    for (++i; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"') {
            flush(i);
            return value;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            rawControl = true;
        if (c != '\\' || i + 1 >= text.size())
            continue;
        flush(i);
        const char escaped = text.at(++i);
        switch (escaped) {
        case 'b': value += QLatin1Char('\b'); break;
        case 'f': value += QLatin1Char('\f'); break;
        case 'n': value += QLatin1Char('\n'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case 't': value += QLatin1Char('\t'); break;
        case 'u': {
            ushort unit = 0;
            int k = 0;
            for (; k < 4 && i + 1 < text.size() && hexValue(text.at(i + 1)) >= 0; ++k)
                unit = ushort(unit * 16 + hexValue(text.at(++i)));
            value += QChar(unit);
            break;
        }
        // Quote, backslash and slash stand for themselves.
        default: value += QLatin1Char(escaped); break;
        }
        run = i + 1;
    }
    // No closing quote: i is now at the end of the text, which also ends the caller's loop.
    flush(i);
    return value;
}

} // namespace

QString JsonText::refusal(const QByteArray &utf8)
{
    QVector<Container> open;
    for (int i = 0; i < utf8.size(); ++i) {
        switch (utf8.at(i)) {
        case '"': {
            bool rawControl = false;
            const QString text = readString(utf8, i, rawControl);
            if (rawControl)
                return QStringLiteral("a string holds a raw control character");
            if (!open.isEmpty() && open.last().isObject && open.last().expectsKey) {
                Container &object = open.last();
                if (object.keys.contains(text))
                    return QStringLiteral("an object repeats the key \"%1\"").arg(text);
                object.keys.insert(text);
                object.expectsKey = false;
            }
            break;
        }
        case '{':
        case '[':
            // Tested before the append, so 64 open levels pass and the 65th is refused.
            if (open.size() >= MAX_DEPTH)
                return QStringLiteral("it nests deeper than %1 levels").arg(MAX_DEPTH);
            open.append(Container{utf8.at(i) == '{', utf8.at(i) == '{', {}});
            break;
        case '}':
        case ']':
            // Whether the bracket matches the kind of container is left to the parser; a surplus
            // one must not pop an empty stack.
            if (!open.isEmpty())
                open.removeLast();
            break;
        case ',':
            if (!open.isEmpty() && open.last().isObject)
                open.last().expectsKey = true;
            break;
        default:
            break;
        }
    }
    return QString();
}

QJsonDocument JsonText::read(const QByteArray &utf8)
{
    // Refused text and invalid JSON both give a null document; a caller that needs the reason asks
    // refusal.
    if (!refusal(utf8).isEmpty())
        return QJsonDocument();
    return QJsonDocument::fromJson(utf8);
}

namespace {

void writeUtf8(const QByteArray &utf8, QByteArray &out)
{
    static const char hex[] = "0123456789abcdef";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
}

// A lone surrogate has no UTF-8 form: it is written as its escape, so the
// text reads back as it was.
void writeString(const QString &text, QByteArray &out)
{
    out += '"';
    int runStart = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A proper pair stays in the run, since toUtf8 needs both halves together to form one
            // character.
            ++i;
            continue;
        }
        writeUtf8(text.mid(runStart, i - runStart).toUtf8(), out);
        out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        runStart = i + 1;
    }
    writeUtf8(text.mid(runStart).toUtf8(), out);
    out += '"';
}

} // namespace

void JsonText::write(const QJsonValue &value, QByteArray &out)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        const QVariant number = value.toVariant();
        // An integer held exactly comes out as LongLong. 9007199254740993 (2^53 + 1) keeps its
        // last digit here; through a double it would end in 2.
        if (number.type() == QVariant::LongLong) {
            out += QByteArray::number(number.toLongLong());
        } else {
            const double d = value.toDouble();
            // JSON has no form for NaN or infinity. The shortest form still reads back as the same
            // double, so 0.1 is written as 0.1.
            out += qIsFinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest) : QByteArray("null");
        }
        break;
    }
    case QJsonValue::String:
        writeString(value.toString(), out);
        break;
    case QJsonValue::Array: {
        out += '[';
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ',';
            write(array.at(i), out);
        }
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        out += '{';
        const QJsonObject object = value.toObject();
        bool first = true;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!first)
                out += ',';
            first = false;
            writeString(it.key(), out);
            out += ':';
            write(it.value(), out);
        }
        out += '}';
        break;
    }
    // Null and undefined values both end here, so an array element or member still has a value
    // after its comma or colon.
    default:
        out += "null";
    }
}

QJsonObject JsonText::integers(const QVector<QPair<QString, qint64>> &members)
{
    QByteArray text("{");
    for (const auto &member : members) {
        // A size of 1 is the opening brace alone, so the first member gets no comma.
        if (text.size() > 1)
            text += ',';
        writeString(member.first, text);
        text += ':';
        text += QByteArray::number(member.second);
    }
    text += '}';
    // Parsed directly, without refusal, so the member names must differ. Going through text is
    // what keeps each integer exact.
    return QJsonDocument::fromJson(text).object();
}

QByteArray JsonText::write(const QJsonObject &object)
{
    QByteArray out;
    write(QJsonValue(object), out);
    return out;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
