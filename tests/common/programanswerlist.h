#pragma once
// The answers of a program type that differ from the neutral ones, as a
// list a table test compares: a question's name for a yes the neutral
// answers say no to, "!name" for a no they say yes to, and "name=value" for
// any other answer that differs.

#include <QString>
#include <QStringList>

namespace DravoTest {

class ProgramAnswerList
{
public:
    ProgramAnswerList &add(const char *name, bool answer, bool neutral)
    {
        if (answer != neutral)
            m_list << (answer ? QString::fromLatin1(name) : QLatin1Char('!') + QString::fromLatin1(name));
        return *this;
    }

    template <class Value>
    ProgramAnswerList &add(const char *name, Value answer, Value neutral)
    {
        if (answer != neutral)
            m_list << QStringLiteral("%1=%2").arg(QString::fromLatin1(name)).arg(answer);
        return *this;
    }

    QStringList list() const { return m_list; }

private:
    QStringList m_list;
};

} // namespace DravoTest
