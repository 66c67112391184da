#pragma once
// Boost's user-supplied assertion handlers, defined in assertionhandler.cpp.
// Boost declares them itself where BOOST_ENABLE_ASSERT_HANDLER is defined;
// the declarations here let code call them directly either way.

namespace boost {

void assertion_failed(char const *expr, char const *function, char const *file, long line);
void assertion_failed_msg(char const *expr, char const *msg, char const *function, char const *file, long line);

} // namespace boost
