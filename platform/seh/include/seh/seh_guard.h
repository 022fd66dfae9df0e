// Runs a call under a structured-exception frame of its own, for code that calls into a
// library we do not control (a plug-in's main or effOpen, a filter created during
// registration). GCC has no __try: on i686 the frame is registered through the thread's
// exception list, on x86_64 it is named by the guard's unwind info; either way a fault unwinds
// back here so the process goes on.
#pragma once

#include <type_traits>

namespace seh {

// True when call(context) returned normally; false when a structured exception (an access
// violation, a division by zero, a raised exception) ended it. Our own C++ exceptions are not
// structured exceptions to the guard: a catch inside the call gets them as usual.
bool runGuarded(void (*call)(void* context), void* context);

// The same for a callable object: runGuarded([&] { ... }).
template <typename Call>
bool runGuarded(Call&& call) {
  return runGuarded([](void* context) { (*static_cast<std::remove_reference_t<Call>*>(context))(); }, &call);
}

}  // namespace seh
