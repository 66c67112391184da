#pragma once
// Equal texts of the rows of one read held once: take gives back the first
// equal text the pool met, so the rows share its buffer (QString is
// implicitly shared). A race's athletes repeat their nation, club, category
// and first names thousands of times.
//
// Thread rules: none; one pool per read.

#include <QSet>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class TextPool
{
public:
    boost::optional<QString> take(const boost::optional<QString> &text)
    {
        if (!text)
            return text;
        const auto held = m_texts.constFind(*text);
        if (held != m_texts.constEnd())
            return *held;
        m_texts.insert(*text);
        return text;
    }

private:
    QSet<QString> m_texts;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
