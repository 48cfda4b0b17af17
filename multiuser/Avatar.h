// One user of a multi-user session. Only the members the wire and the session's
// connection code read or write are here so far; movement, scene nodes, the
// travelers tree, file transfers and the voice stream join them with the avatar's
// own code.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>

#include "multiuser/MuProtocol.h"

class CAvatar {
public:
    CAvatar();
    // Back to a fresh user: id 0, strings empty, identity pose.
    void Reset();

    int m_bAudio = 1;
    int m_bText = 1;
    int m_bShown = 1;
    uint16_t m_nId = 0;
    std::string m_strHandle;
    std::string m_strFile;
    // Name, City, Company, Fax No., Home Phone, Work Phone, Email Address,
    // Street Address, State, ZipCode (MuProfileField order).
    std::array<std::string, multiuser::MU_PROFILE_COUNT> m_profile;
    std::string m_strWorldUrl;
    std::string m_strIpAddress;
    SoSFVec3f m_initialPosition;
    float m_wirePosition[3] = {0, 0, 0};
    SoSFRotation m_initialRotation;
    float m_wireMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int m_nPresence = 0;
    // Own user: OwnAvatarSendState (1 pose to send, 8 world to announce, 0 nothing).
    int m_nUpdateState = 0;
    int m_bMessageSent = 0;
};
