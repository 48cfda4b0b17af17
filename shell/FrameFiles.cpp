// The frame's side of the file exchange: a file dropped on a user goes out to that user,
// and a double click on a received file plays it or asks its owner for it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/FileTransfer.h"
#include "multiuser/MuProtocol.h"
#include "multiuser/TravelersBar.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"

namespace {

struct FileKind {
    const char* extension;
    int message;
    int request;
};
// Looked for in this order, anywhere in the name: "x.txt.avi" and "x.avi.txt" are movies.
constexpr FileKind kFileKinds[] = {
    {".wav", MU_FILE_WAVE, MU_REQUEST_WAVE},
    {".avi", MU_FILE_MOVIE, MU_REQUEST_MOVIE},
    {".txt", MU_FILE_TEXT, MU_REQUEST_TEXT},
};

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const FileKind* KindOf(const std::string& name) {
    // The base name decides: a folder called "x.wav" does not make its files sounds.
    const std::string lower = platform::ToLower(BaseName(name));
    for (const FileKind& k : kFileKinds)
        if (lower.find(k.extension) != std::string::npos) return &k;
    return nullptr;
}

// Why a file cannot go to one user in one message; empty when it can.
std::string WhyFileCannotGo(const std::string& path) {
    const std::string name = multiuser::WireFileName(path);
    if (name.empty())
        return "its name is longer than " + std::to_string(multiuser::kMuMaxStringLength) +
               " bytes.";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    const bool readable = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (fd >= 0) close(fd);
    if (!readable) return "it cannot be read.";
    if (st.st_size == 0) return "it is empty.";
    if (multiuser::MuFileMessageLength(1, name.size(), uint64_t(st.st_size)) >
        multiuser::kMuMaxFrameLength)
        return "it is larger than one message carries (" +
               std::to_string(multiuser::kMuMaxFrameLength >> 20) + " MiB).";
    return {};
}

}  // namespace

int CMainFrame::FileTypeToMessageType(const std::string& name) {
    const FileKind* k = KindOf(name);
    return k ? k->message : 0;
}

int CMainFrame::FileTypeToRequestType(const std::string& name) {
    const FileKind* k = KindOf(name);
    return k ? k->request : 0;
}

std::string CMainFrame::DownloadDir() const {
    return theApp.CopyOptionStrings().downloadDir;
}

CAvatar* CMainFrame::FindAvatarByItem(const void* item) {
    if (!item) return nullptr;
    for (auto& r : m_avatarList)
        if (r->m_pAvatar && r->m_pAvatar->m_hUserItem == item) return r->m_pAvatar.get();
    return nullptr;
}

bool CMainFrame::SendFileToUser(const void* userItem, const std::string& path) {
    CAvatar* user = FindAvatarByItem(userItem);
    if (!user || user->m_nPresence == 0) return false;
    const int type = FileTypeToMessageType(path);
    if (type == 0) return false;
    // Refused here, with the reason, rather than listed as sent and dropped when it is
    // due: only what can go is queued.
    const std::string why = WhyFileCannotGo(path);
    if (!why.empty()) {
        platform::MessageBox("\"" + BaseName(path) + "\" was not sent: " + why, "",
                             platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    // To the user it was dropped on, and to no one else (neither the selected user nor
    // everyone who takes text in).
    m_textRecipients[0] = 1;
    m_textRecipients[1] = user->m_nId;
    auto msg = std::make_unique<CAvatarMessage>();
    msg->m_nType = type;
    msg->m_nSenderId = user->m_nId;
    msg->m_strFileName = path;  // read from here; only the base name goes on the wire
    return QueueMessage(std::move(msg));
}

int CMainFrame::OpenReceivedFile(const CFileTransfer& transfer) {
    CAviWnd* media = m_pTravelersBar ? m_pTravelersBar->m_pMediaWnd : nullptr;
    return multiuser::PlayReceivedFile(media, transfer) ? 1 : 0;
}

int CMainFrame::OpenOrRequestFile(const void* item) {
    if (!item) return 0;
    CFileTransfer* transfer = nullptr;
    for (auto& r : m_avatarList)
        if (r->m_pAvatar && (transfer = r->m_pAvatar->FindTransferByItem(item))) break;
    if (!transfer) return 0;
    if (OpenReceivedFile(*transfer)) return 1;
    const int type = FileTypeToRequestType(transfer->m_strName);
    if (type == 0) return 0;
    // A request names the owner and the transfer and goes to the server alone.
    m_audioRecipients[0] = 0;
    m_textRecipients[0] = 0;
    auto msg = std::make_unique<CAvatarMessage>();
    msg->m_nType = type;
    msg->m_nSenderId = transfer->m_nOwnerId;
    msg->m_nTransferId = transfer->m_nTransferId;
    return QueueMessage(std::move(msg)) ? 1 : 0;
}
