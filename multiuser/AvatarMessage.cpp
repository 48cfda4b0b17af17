#include "multiuser/AvatarMessage.h"

#include "multiuser/Avatar.h"

CAvatarMessage::CAvatarMessage() = default;
CAvatarMessage::~CAvatarMessage() = default;

void CAvatarMessage::Reset() {
    // The block is released here too: a reset record that dropped its pointer
    // would leak whatever it held.
    ReleaseData();
    m_nType = 0;
    m_nState = MESSAGE_NEW;
    m_strFileName.clear();
    m_strText.clear();
    m_pAvatar.reset();
}

void CAvatarMessage::SetData(std::unique_ptr<uint8_t[]> data, uint32_t size) {
    m_pData = std::move(data);
    m_nDataSize = m_pData ? size : 0;
}

void CAvatarMessage::ReleaseData() {
    m_pData.reset();
    m_nDataSize = 0;
}
