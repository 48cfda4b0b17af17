// The tests' view of a user's private state: testsupport::Probe(avatar).m_textQueue.
#pragma once
#include "multiuser/Avatar.h"
#include "support/Probe.h"

namespace testsupport {

template <>
struct Probe<CAvatar> {
    using Owner = CAvatar;
    // Binds to the caller's own avatar rather than a copy, so that avatar must outlive the probe;
    // the non-const reference also rules out const avatars and temporaries at compile time.
    explicit Probe(Owner& owner) : o(owner) {}
    Owner& o;

    TOLMEN_PROBE(m_moveClock)
    TOLMEN_PROBE(m_frames)
    TOLMEN_PROBE(m_duration)
    TOLMEN_PROBE(m_startRot)
    TOLMEN_PROBE(m_startPos)
    TOLMEN_PROBE(m_pSubstitute)
    TOLMEN_PROBE(m_textQueue)
    TOLMEN_PROBE(m_pSoundStream)
    TOLMEN_PROBE(m_transfers)
    TOLMEN_PROBE(m_pReceivedSound)
};

}  // namespace testsupport
