// Every message of every schema file, with every field filled through
// reflection (each oneof member in turn), survives encoding and decoding
// unchanged, and a copy equals its source.

#include "prototesttools.h"
#include "testmain.h"

#include <google/protobuf/util/message_differencer.h>

#include <QtTest>

#include <limits>

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// Values chosen for their encodings: negative varints take ten bytes, the
// largest unsigned values the longest varints, enums an undeclared number.
void setValue(Message *message, const FieldDescriptor *field, int element, int depth);

// Calls setValue for every plain field and for the one oneof member passed in; with nullptr, all
// oneof members stay unset. The two functions recurse into each other for nested messages, and
// depth counts the levels from 0 at the message under test.
void fillMessage(Message *message, const FieldDescriptor *oneofMember, int depth)
{
    const Descriptor *type = message->GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor *field = type->field(i);
        // Setting a second member of a oneof clears the first, so filling them all would leave
        // just the last one present.
        if (field->containing_oneof() && field != oneofMember)
            continue;
        if (field->is_repeated()) {
            // Lists get two elements with different values where the type allows it, so a lost,
            // repeated or swapped element changes the result.
            setValue(message, field, 0, depth);
            setValue(message, field, 1, depth);
        } else {
            setValue(message, field, -1, depth);
        }
    }
}

// The first oneof member, if the type has one: what nested messages are filled with.
const FieldDescriptor *firstOneofMember(const Descriptor *type)
{
    // Nested messages get this one variant only; the other members of a oneof are covered when
    // their type is itself the message under test.
    return type->oneof_decl_count() > 0 ? type->oneof_decl(0)->field(0) : nullptr;
}

// The element number selects both the call and the value: -1 sets a singular field, 0 and 1 append
// to a list. Both -1 and 0 give the first value, 1 gives the second.
void setValue(Message *message, const FieldDescriptor *field, int element, int depth)
{
    const Reflection *reflection = message->GetReflection();
    const bool repeated = element >= 0;
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: {
        const int32_t value = element == 1 ? 123 : -7;
        repeated ? reflection->AddInt32(message, field, value) : reflection->SetInt32(message, field, value);
        break;
    }
    case FieldDescriptor::CPPTYPE_INT64: {
        // The minimum has only its top bit set and takes ten varint bytes; the other value needs
        // more than 32 bits, so a cut to 32 bits would show.
        const int64_t value = element == 1 ? 85'000'000'000'000 : std::numeric_limits<int64_t>::min();
        repeated ? reflection->AddInt64(message, field, value) : reflection->SetInt64(message, field, value);
        break;
    }
    case FieldDescriptor::CPPTYPE_UINT32: {
        const uint32_t value = element == 1 ? 300 : std::numeric_limits<uint32_t>::max();
        repeated ? reflection->AddUInt32(message, field, value) : reflection->SetUInt32(message, field, value);
        break;
    }
    case FieldDescriptor::CPPTYPE_UINT64: {
        const uint64_t value = element == 1 ? 300 : std::numeric_limits<uint64_t>::max();
        repeated ? reflection->AddUInt64(message, field, value) : reflection->SetUInt64(message, field, value);
        break;
    }
    case FieldDescriptor::CPPTYPE_FLOAT: {
        // Both numbers are exact in binary, so the later comparison for equality involves no
        // rounding.
        const float value = element == 1 ? -1.25f : 0.5f;
        repeated ? reflection->AddFloat(message, field, value) : reflection->SetFloat(message, field, value);
        break;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE: {
        const double value = element == 1 ? -1.25 : 0.5;
        repeated ? reflection->AddDouble(message, field, value) : reflection->SetDouble(message, field, value);
        break;
    }
    // False is the default of a singular field and would not be listed as set, so both list
    // elements and the single value are true.
    case FieldDescriptor::CPPTYPE_BOOL:
        repeated ? reflection->AddBool(message, field, true) : reflection->SetBool(message, field, true);
        break;
    case FieldDescriptor::CPPTYPE_ENUM: {
        const google::protobuf::EnumDescriptor *type = field->enum_type();
        // The plain integer setters are used because -1 has no value descriptor. The second list
        // element is the last value the enum declares.
        const int value = element == 1 ? type->value(type->value_count() - 1)->number() : -1;
        repeated ? reflection->AddEnumValue(message, field, value) : reflection->SetEnumValue(message, field, value);
        break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
        std::string value;
        // Text and bytes share this C++ type but not their rules: bytes may hold sequences that
        // are not UTF-8. The explicit lengths matter, since a literal starting with \x00 would
        // otherwise become an empty string.
        if (field->type() == FieldDescriptor::TYPE_BYTES)
            value = element == 1 ? std::string("\x01\x02", 2) : std::string("\x00\xFF\x80", 3);
        else
            value = element == 1 ? "zwei" : "Zeit \xC3\xA4\xE2\x8F\xB1 12.34"; // UTF-8
        repeated ? reflection->AddString(message, field, value) : reflection->SetString(message, field, value);
        break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: {
        // Either call creates a child owned by the parent and marks the field present, even if
        // nothing is put into the child.
        Message *child = repeated ? reflection->AddMessage(message, field) : reflection->MutableMessage(message, field);
        // The limit ends the recursion for types that contain themselves: messages at depth 4
        // still get their children, but those stay empty.
        if (depth < 4 && element != 1) // the second list element stays empty: still written
            fillMessage(child, firstOneofMember(child->GetDescriptor()), depth + 1);
        break;
    }
    }
}

// Adds a type before the types declared inside it, at any nesting depth, so these are also tested
// on their own.
void collectTypes(const Descriptor *type, std::vector<const Descriptor *> *out)
{
    out->push_back(type);
    for (int i = 0; i < type->nested_type_count(); ++i)
        collectTypes(type->nested_type(i), out);
}

} // namespace

// Qt Test pairs the slot with its _data slot, so the round trip runs once per schema file and a
// failure names the file.
class TestProtoReflection : public QObject
{
    Q_OBJECT

private slots:
    void everyMessageRoundTrips_data();
    void everyMessageRoundTrips();
};

void TestProtoReflection::everyMessageRoundTrips_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file : {"proto_common.proto", "proto_powerd.proto", "proto_timingd.proto", "proto_printerd.proto",
                             "proto_gpsd.proto", "proto_connd_router.proto", "proto_connd_intf.proto",
                             "proto_connd_net.proto", "proto_connd_bt.proto", "proto_connd_usb.proto",
                             "proto_vek3net.proto", "proto_updater_hv3.proto"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void TestProtoReflection::everyMessageRoundTrips()
{
    QFETCH(QString, file);

    // The generated pool knows a schema by the name it was compiled under, so the table must use
    // exactly that name; an unknown one gives nullptr and fails the row.
    const google::protobuf::FileDescriptor *descriptor =
        google::protobuf::DescriptorPool::generated_pool()->FindFileByName(file.toStdString());
    QVERIFY2(descriptor, qPrintable(file));
    std::vector<const Descriptor *> types;
    for (int i = 0; i < descriptor->message_type_count(); ++i)
        collectTypes(descriptor->message_type(i), &types);

    for (const Descriptor *type : types) {
        const QString name = QString::fromStdString(type->full_name());
        const std::unique_ptr<Message> prototype = ProtoTest::newMessage(name);
        QVERIFY2(prototype, qPrintable(name));

        // One variant per oneof member; a type without a oneof has one variant.
        std::vector<const FieldDescriptor *> variants{nullptr};
        // The nullptr entry is replaced by the members: a oneof with three members yields three
        // variants. Only the first oneof is looked at.
        if (type->oneof_decl_count() > 0) {
            variants.clear();
            for (int i = 0; i < type->oneof_decl(0)->field_count(); ++i)
                variants.push_back(type->oneof_decl(0)->field(i));
        }

        for (const FieldDescriptor *member : variants) {
            const QString what = member ? name + '.' + QString::fromStdString(member->name()) : name;
            std::unique_ptr<Message> filled(prototype->New());
            fillMessage(filled.get(), member, 0);

            // Every field (or the chosen member) is set, so nothing can hide at a default.
            std::vector<const FieldDescriptor *> set;
            // ListFields returns only fields that are present: non-empty lists, set messages and
            // scalars that differ from their default.
            filled->GetReflection()->ListFields(*filled, &set);
            int expected = 0;
            // Each comparison adds 0 or 1. With two plain fields and a oneof of three members,
            // every variant must list 2 + 1 = 3 fields.
            for (int i = 0; i < type->field_count(); ++i)
                expected += !type->field(i)->containing_oneof() || type->field(i) == member;
            QVERIFY2(int(set.size()) == expected, qPrintable(what));

            const std::string bytes = filled->SerializeAsString();
            QVERIFY2(filled->ByteSizeLong() == bytes.size(), qPrintable(what));

            std::unique_ptr<Message> decoded(prototype->New());
            QVERIFY2(decoded->ParseFromString(bytes), qPrintable(what));
            QVERIFY2(google::protobuf::util::MessageDifferencer::Equals(*decoded, *filled),
                     qPrintable(what + ": " + QString::fromStdString(decoded->ShortDebugString())));
            // Encoding the decoded message again must reproduce the first encoding byte for byte.
            QVERIFY2(decoded->SerializeAsString() == bytes, qPrintable(what));

            std::unique_ptr<Message> copy(prototype->New());
            // The copy is taken from the decoded message but compared with the filled one, so it
            // has to match across the whole chain.
            copy->CopyFrom(*decoded);
            QVERIFY2(google::protobuf::util::MessageDifferencer::Equals(*copy, *filled), qPrintable(what));
        }
    }
}

// Explicit instantiation makes the compiler emit the template's members for this class, although
// nothing else in the file uses them.
template struct DravoTest::Registration<TestProtoReflection>;

#include "tst_protoreflection.moc"
