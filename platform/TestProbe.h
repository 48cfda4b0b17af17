// The one door through which tests look at a class's private state: a class names
// testsupport::Probe<Itself> its friend, and tests/support defines that specialization.
// Nothing in the product defines or uses a probe.
#pragma once

namespace testsupport {
template <class T>
struct Probe;
template <class T>
Probe(T&) -> Probe<T>;
}  // namespace testsupport
