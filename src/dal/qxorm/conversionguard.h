#pragma once
// Marks an object as being converted on the calling thread for the guard's
// lifetime. The conversions follow relations both ways (a race converts its
// events, an event its race), so an object graph that leads back to an
// object already being converted would recurse without end; the nested
// conversion of such an object stops at its own columns instead.
//
// Thread rules: the set of objects is per thread; a guard is used by the
// thread that made it.

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class ConversionGuard
{
public:
    explicit ConversionGuard(const void *object);
    ~ConversionGuard();
    ConversionGuard(const ConversionGuard &) = delete;
    ConversionGuard &operator=(const ConversionGuard &) = delete;

    // True when the object was already being converted further up.
    bool isNested() const { return m_nested; }

private:
    const void *m_object;
    bool m_nested;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
