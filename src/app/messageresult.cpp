/*
 * Stores an answer in steps: each longer overload keeps its extra value first, then calls a
 * shorter one, so the key and the answered mark come last.
 */
#include "app/messageresult.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void MessageResult::setResult(int value)
{
    m_key = value;
    m_isAnswered = true;
}

void MessageResult::setResult(int value, const QString &string)
{
    m_text = string;
    setResult(value);
}

void MessageResult::setResult(int value, int index)
{
    m_index = index;
    setResult(value);
}

void MessageResult::setResult(int value, int index, const QVariant &aux)
{
    m_aux = aux;
    setResult(value, index);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
