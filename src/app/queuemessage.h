#pragma once
// One message of a MessageQueue: a code the taking worker interprets and two
// values (invalid when the message carries none). Code -1 carries nothing: it
// only wakes a worker whose quit flag is already set.

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct QueueMessage
{
    int code = -1;
    QVariant value1;
    QVariant value2;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
