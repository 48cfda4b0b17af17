#include "multiuser/Avatar.h"

CAvatar::CAvatar() {
    Reset();
}

void CAvatar::Reset() {
    m_nId = 0;
    m_strHandle.clear();
    m_strFile.clear();
    for (auto& s : m_profile) s.clear();
    m_strWorldUrl.clear();
    m_strIpAddress.clear();
    m_initialPosition.setValue(0, 0, 0);
    m_initialRotation.setValue(SbRotation::identity());
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) m_wireMatrix[i] = identity[i];
    for (float& f : m_wirePosition) f = 0;
    m_nPresence = 0;
    m_nUpdateState = 0;
    m_bMessageSent = 0;
}
