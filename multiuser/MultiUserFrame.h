// What a multi-user session needs of the frame that owns it: the chat bar's In box
// and hidden progress bars, the status lamps, the server address, the outgoing
// record, the list of the other users with the travelers bar that shows them, the
// world their avatars are drawn in, the wave window their voice reports to and the
// folder their files are saved in. The
// main frame implements it; a session without a frame (tests, tools) passes nullptr or
// a small implementation. Every call comes on the UI thread.
#pragma once
#include <string>

#include "multiuser/AvatarMessage.h"
#include "platform/Wave.h"

class CAvatarMessage;
class CMultiUserSession;
class CTravelersBar;
class SoNode;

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

    // The frame's list of the other users; null when it keeps none (the session then
    // acts on no user's message).
    virtual AvatarList* Avatars() { return nullptr; }
    // The travelers bar that shows the users; null when there is none.
    virtual CTravelersBar* TravelersBar() { return nullptr; }
    // A user's scene root into, and out of, the world the view shows.
    virtual void AddAvatarToScene(SoNode* root) { (void)root; }
    virtual void RemoveAvatarFromScene(SoNode* root) { (void)root; }
    // Where the users' voice streams send their device notifications.
    virtual platform::WaveTarget WaveWindow() const { return 0; }
    // The folder the files other users send are saved in; empty: none is saved.
    virtual std::string DownloadDir() const { return {}; }

    // ---- what the multi-user panes ask of the frame ----------------------------------
    // A chat line to the selected user, or with Broadcast to every user who takes text
    // in; false when nothing was queued (no logged-in session).
    virtual bool QueueTextMessage(const std::string& text) {
        (void)text;
        return false;
    }
    // A line queued now would reach no user: none is selected, and Broadcast is off or no
    // user takes text in. False without a logged-in session.
    virtual bool TextReachesNobody() { return false; }
    // The chat bar's Talk button.
    virtual void OnTalk() {}
    // A file dropped on a user's tree item goes to that user; false when nothing was
    // queued.
    virtual bool SendFileToUser(const void* userItem, const std::string& path) {
        (void)userItem;
        (void)path;
        return false;
    }
    // A double click on a received file's tree item: plays it or asks its owner for it;
    // 1 when it did either.
    virtual int OpenOrRequestFile(const void* item) {
        (void)item;
        return 0;
    }

    // Every received message but 6, 7 and 9, parsed into `rec`, just before the
    // session acts on it (the user list, chat lines, moves, sound, files).
    virtual void OnReceivedMessage(CMultiUserSession& session, CAvatarMessage& rec) {
        (void)session;
        (void)rec;
    }
};

}  // namespace multiuser
