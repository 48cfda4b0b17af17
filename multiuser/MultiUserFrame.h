// What a multi-user session needs of the frame that owns it: the chat bar's In box
// and hidden progress bars, the status lamps, the server address, the outgoing
// record. The frame that runs a session implements it (the main frame runs none yet);
// a session without a frame (tests, tools) passes nullptr or a small implementation.
// Every call comes on the UI thread.
#pragma once
#include <string>

class CAvatarMessage;
class CMultiUserSession;

namespace multiuser {

class MultiUserFrame {
public:
    virtual ~MultiUserFrame() = default;

    // The chat bar's In box: one status or chat line.
    virtual void AppendLine(const std::string& text) { (void)text; }
    virtual void SetReceiveProgress(int pos) { (void)pos; }
    virtual void SetSendProgress(int pos) { (void)pos; }
    virtual void SetReceiveLamp(bool on) { (void)on; }
    virtual void SetSendLamp(bool on) { (void)on; }
    virtual void SetConnectedLamp(bool on) { (void)on; }

    // The Server option of this session (the name both opening texts carry).
    virtual std::string ServerAddress() const = 0;
    // The frame's outgoing record; its user is the own user. May be null.
    virtual CAvatarMessage* OwnMessage() = 0;
    // Fills the own user's wire pose from its initial pose.
    virtual void BuildOwnAvatarState();
    // A "Avatar Info" value of the options file (empty when unset).
    virtual std::string AvatarInfoValue(const std::string& key) const {
        (void)key;
        return {};
    }

    // A received message that the session does not act on itself (everything but
    // 6, 7 and 9), parsed into `rec`, before the record is deleted. The user
    // list, chat lines, moves, sound and files are handled from here.
    virtual void OnReceivedMessage(CMultiUserSession& session, CAvatarMessage& rec) {
        (void)session;
        (void)rec;
    }
};

}  // namespace multiuser
