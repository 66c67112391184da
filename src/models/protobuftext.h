#pragma once
// How the Bluetooth conversions read the companion application's wrapper
// fields: a wrapper counts when it is set, whatever it holds; texts are
// UTF-8; a key is taken as received, a new canonical one when absent.
//
// Thread rules: none; pure functions.

#include "models/netdocumentreader.h"

#include <QDateTime>
#include <QString>

#include <google/protobuf/wrappers.pb.h>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ProtobufText {

inline QString text(const google::protobuf::StringValue &value)
{
    return QString::fromStdString(value.value());
}

inline boost::optional<QString> optionalText(bool present, const google::protobuf::StringValue &value)
{
    return present ? boost::optional<QString>(text(value)) : boost::none;
}

inline QString key(bool present, const google::protobuf::StringValue &value)
{
    return present ? text(value) : NetDocumentReader::newKey();
}

inline boost::optional<qint64> optionalNumber(bool present, const google::protobuf::Int32Value &value)
{
    return present ? boost::optional<qint64>(value.value()) : boost::none;
}

// Qt's text date form; any other text an invalid date-time.
inline boost::optional<QDateTime> optionalDateTime(bool present, const google::protobuf::StringValue &value)
{
    return present ? boost::optional<QDateTime>(QDateTime::fromString(text(value), Qt::TextDate)) : boost::none;
}

} // namespace ProtobufText
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
