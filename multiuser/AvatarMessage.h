// One media-server message in memory: what the frame sends (its user is the own
// user) and what the receive path reads out of each arriving frame.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>

class CAvatar;
class CAvatarMessage;

namespace multiuser {
// The frame's list of the other users of a session: one record per user, whose
// m_pAvatar is the user. Owned.
using AvatarList = std::vector<std::unique_ptr<CAvatarMessage>>;
}  // namespace multiuser

// Queue state of a record.
enum MessageState : int32_t {
    MESSAGE_NEW = 0,
    MESSAGE_KEPT = 1,    // a copy that a user record keeps
    MESSAGE_QUEUED = 3,  // queued for sending
    MESSAGE_SENT = 4,
};

class CAvatarMessage {
public:
    CAvatarMessage();
    ~CAvatarMessage();
    CAvatarMessage(const CAvatarMessage&) = delete;
    CAvatarMessage& operator=(const CAvatarMessage&) = delete;

    // Type, state, strings and data back to empty; the user record is deleted.
    void Reset();
    // Takes ownership of a data block (the old one is released).
    void SetData(std::unique_ptr<uint8_t[]> data, uint32_t size);
    void ReleaseData();

    uint16_t m_nUserId = 0;
    std::unique_ptr<CAvatar> m_pAvatar;  // owned
    SoSFRotation m_targetRotation;
    SoSFVec3f m_targetPosition;
    float m_wireMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float m_wirePosition[3] = {0, 0, 0};
    uint16_t m_nType = 0;
    int32_t m_nState = MESSAGE_NEW;
    std::string m_strFileName;
    uint16_t m_nSenderId = 0;
    uint16_t m_nTransferId = 0;
    std::string m_strText;
    uint32_t m_sendTime = 0;
    uint32_t m_receiveTime = 0;
    std::unique_ptr<uint8_t[]> m_pData;  // owned
    uint32_t m_nDataSize = 0;
};
