#pragma once
// The names of the questions a program's answers say yes to, in the order
// asked: a table row then lists what a program type answers in one cell.

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace DravoTest {

inline QStringList yesAnswers(std::initializer_list<std::pair<const char *, bool>> questions)
{
    QStringList yes;
    for (const auto &question : questions)
        if (question.second)
            yes << QString::fromLatin1(question.first);
    return yes;
}

} // namespace DravoTest
