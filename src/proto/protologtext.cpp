#include "protologtext.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>

namespace Wenlo::Vek3::Proto {

namespace {

using google::protobuf::TextFormat;
using Generator = TextFormat::BaseTextGenerator;

// Full names of the fields whose values never reach a log.
const char *const secretFields[] = {
    "wenlo.proto.connd.net.ReqSetWifiNetwork.passphrase",
    "wenlo.proto.connd.bt.ReqPasskeyInput.passkey",
    "wenlo.proto.connd.bt.ReqSetPIN.pin",
};

const char redactedMark[] = "<redacted>";

// Prints the mark in place of any value, whatever the field's type.
class RedactedValuePrinter : public TextFormat::FastFieldValuePrinter
{
public:
    void PrintBool(bool, Generator *out) const override { mark(out); }
    void PrintInt32(int32_t, Generator *out) const override { mark(out); }
    void PrintUInt32(uint32_t, Generator *out) const override { mark(out); }
    void PrintInt64(int64_t, Generator *out) const override { mark(out); }
    void PrintUInt64(uint64_t, Generator *out) const override { mark(out); }
    void PrintFloat(float, Generator *out) const override { mark(out); }
    void PrintDouble(double, Generator *out) const override { mark(out); }
    void PrintString(const std::string &, Generator *out) const override { mark(out); }
    void PrintBytes(const std::string &, Generator *out) const override { mark(out); }
    void PrintEnum(int32_t, const std::string &, Generator *out) const override { mark(out); }

private:
    static void mark(Generator *out) { out->Print(redactedMark, sizeof(redactedMark) - 1); }
};

} // namespace

QString protoLogText(const google::protobuf::Message &message)
{
    TextFormat::Printer printer;
    printer.SetSingleLineMode(true);
    printer.SetUseUtf8StringEscaping(true);
    printer.SetHideUnknownFields(true);

    // Look the secrets up in the message's own pool, so a message built from
    // another pool than the generated one is covered as well.
    const google::protobuf::DescriptorPool *pool = message.GetDescriptor()->file()->pool();
    for (const char *name : secretFields) {
        if (const google::protobuf::FieldDescriptor *field = pool->FindFieldByName(name))
            printer.RegisterFieldValuePrinter(field, new RedactedValuePrinter); // the printer owns it
    }

    std::string fields;
    printer.PrintToString(message, &fields);
    while (!fields.empty() && fields.back() == ' ')
        fields.pop_back();

    QString text = QString::fromStdString(message.GetTypeName());
    text += fields.empty() ? QStringLiteral(" {}") : QStringLiteral(" { ") + QString::fromStdString(fields) + QStringLiteral(" }");
    return text;
}

} // namespace Wenlo::Vek3::Proto
