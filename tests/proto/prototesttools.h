#pragma once
// Small helpers shared by the message tests: hex text <-> wire bytes, and a
// fresh message of a type named by its full schema name.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>

namespace ProtoTest {

// "0A 01 41" -> the three bytes; spaces are ignored.
inline std::string wire(const QString &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The bytes as upper-case hex pairs separated by spaces, for readable failures.
inline QString hex(const std::string &bytes)
{
    return QString::fromLatin1(QByteArray(bytes.data(), int(bytes.size())).toHex(' ').toUpper());
}

// A new, empty message of the generated type with this full name, or null.
inline std::unique_ptr<google::protobuf::Message> newMessage(const QString &fullName)
{
    const google::protobuf::Descriptor *type =
        google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(fullName.toStdString());
    if (!type)
        return nullptr;
    const google::protobuf::Message *prototype =
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
    return std::unique_ptr<google::protobuf::Message>(prototype ? prototype->New() : nullptr);
}

} // namespace ProtoTest
