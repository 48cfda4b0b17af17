// What the tests' probes share: TOLMEN_PROBE(m) makes a probe member that refers to the
// owner's private member of the same name, so a test reads and writes
// testsupport::Probe(owner).m_member as it would the member itself.
#pragma once
#include "platform/TestProbe.h"

#define TOLMEN_PROBE(member) decltype(Owner::member)& member = o.member;
