#pragma once
// Access to a value through a getter and a setter that the owner supplies,
// so a user reads and writes it like a plain variable while the owner keeps
// control (a lock, a notification):
//
//   timer.counter() = 300;            // set
//   unsigned left = timer.counter();  // get

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class T>
class PropertyWrapperBase
{
public:
    virtual ~PropertyWrapperBase() = default;

    virtual T get() const = 0;
    virtual void set(const T &value) = 0;

    PropertyWrapperBase &operator=(const T &value)
    {
        set(value);
        return *this;
    }
    operator T() const { return get(); }
    // Assigning one wrapper to another would copy nothing useful.
    PropertyWrapperBase &operator=(const PropertyWrapperBase &) = delete;

protected:
    PropertyWrapperBase() = default;
    PropertyWrapperBase(const PropertyWrapperBase &) = default;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
