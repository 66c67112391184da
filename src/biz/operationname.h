#pragma once
// The function name that the business layer logs for an operation of a
// template: the class with its template arguments, then "::" and the
// operation, as in
// "Wenlo::Vek3::Biz::BaseBiz<Wenlo::Vek3::Entities::Event, ..., Wenlo::Vek3::Dal::EventsDal>::getSingle".
// Built only when something is logged.

#include <QByteArray>

#include <boost/core/demangle.hpp>

#include <string>
#include <typeinfo>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template <class Class>
QByteArray operationName(const char *operation)
{
    const std::string name = boost::core::demangle(typeid(Class).name());
    return QByteArray(name.c_str()) + "::" + operation;
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
