#pragma once
// A PropertyWrapperBase over two callables captured at construction.

#include "app/propertywrapperbase.h"

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class T, class Getter, class Setter>
class PropertyWrapper : public PropertyWrapperBase<T>
{
public:
    PropertyWrapper(Getter getter, Setter setter)
        : m_getter(std::move(getter))
        , m_setter(std::move(setter))
    {
    }

    using PropertyWrapperBase<T>::operator=;

    T get() const override { return m_getter(); }
    void set(const T &value) override { m_setter(value); }

private:
    Getter m_getter;
    Setter m_setter;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
