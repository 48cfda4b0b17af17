// The frame's side of the file exchange: a file dropped on a user goes out to that user,
// and a double click on a received file plays it or asks its owner for it.
#include <algorithm>
#include <cctype>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/FileTransfer.h"
#include "multiuser/TravelersBar.h"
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

const FileKind* KindOf(const std::string& name) {
    // The base name decides: a folder called "x.wav" does not make its files sounds.
    const size_t slash = name.find_last_of('/');
    std::string lower = slash == std::string::npos ? name : name.substr(slash + 1);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const FileKind& k : kFileKinds)
        if (lower.find(k.extension) != std::string::npos) return &k;
    return nullptr;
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
