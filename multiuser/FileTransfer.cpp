// Received files (see FileTransfer.h).
#include "multiuser/FileTransfer.h"

#include "multiuser/MuProtocol.h"
#include "platform/Text.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

#include <algorithm>

namespace multiuser {

// Both slash styles and the drive colon count as separators: "C:\docs\a.txt" and "docs/a.txt" both
// give "a.txt", and a name that ends in a separator gives an empty string.
std::string ShortFileName(const std::string& offered) {
    const size_t cut = offered.find_last_of("\\/:");
    return cut == std::string::npos ? offered : offered.substr(cut + 1);
}

namespace {

constexpr size_t kMaxNameBytes = 255;
constexpr int kMaxSuffix = 999;

// "stem" + suffix + ".ext" within kMaxNameBytes, the extension kept whole when short.
std::string Fit(const std::string& name, const std::string& suffix) {
    size_t dot = name.rfind('.');
    // A leading dot starts no extension, and a tail over 16 bytes, dot included, counts as part of
    // the stem. "a.tar.gz" with the suffix "-1" becomes "a.tar-1.gz".
    if (dot == std::string::npos || dot == 0 || name.size() - dot > 16) dot = name.size();
    const std::string stem = name.substr(0, dot), ext = name.substr(dot);
    const size_t room = kMaxNameBytes - std::min(kMaxNameBytes, ext.size() + suffix.size());
    return platform::CutUtf8(stem, room) + suffix + ext;
}

}  // namespace

std::string SafeFileName(const std::string& offered) {
    std::string name;
    for (char c : ShortFileName(offered)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        name += c;
    }
    // Leading dots go after the control bytes, or a control byte in front could shield them.
    // "..notes.txt" becomes "notes.txt"; a name of dots alone becomes empty, which AddTransfer
    // refuses.
    const size_t first = name.find_first_not_of('.');
    name = first == std::string::npos ? std::string() : name.substr(first);
    // Trailing blanks would hide the extension the kind is known by.
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return name;
    return Fit(name, "");
}

std::string WireFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.size() > kMuMaxStringLength) base.clear();
    return base;
}

platform::Result<NewFile> CreateNewFile(const std::string& dir, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.')
        return platform::Fail("\"" + name + "\" is no plain file name");
    // The tries below go through this one descriptor, so they all land in the same directory even
    // if the path is changed meanwhile.
    const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return platform::Fail("cannot open the folder " + dir + ": " + std::strerror(errno));
    int fd = -1;
    std::string chosen;
    // O_EXCL turns an existing file or link into an EEXIST failure, so nothing is overwritten.
    // Only that error leads on to the next name: "a.txt", "a-1.txt", up to "a-999.txt".
    for (int n = 0; n <= kMaxSuffix && fd < 0; ++n) {
        chosen = n == 0 ? name : Fit(name, "-" + std::to_string(n));
        fd =
            openat(dfd, chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    // close may change errno, so the reason is saved first.
    const int error = errno;
    close(dfd);
    if (fd < 0) return platform::Fail("cannot make " + chosen + ": " + std::strerror(error));
    return NewFile{fd, dir.empty() || dir.back() == '/' ? dir + chosen : dir + "/" + chosen};
}

}  // namespace multiuser

CFileTransfer::~CFileTransfer() {
    Close();
}

int CFileTransfer::Open(const std::string& downloadDir, const std::string& name) {
    Close();
    // A transfer sent again starts a new copy; the old one is gone.
    if (!m_strPath.empty()) unlink(m_strPath.c_str());
    m_strPath.clear();
    m_nBytes = 0;
    m_bComplete = false;
    const platform::Result<multiuser::NewFile> file =
        multiuser::CreateNewFile(downloadDir, multiuser::SafeFileName(name));
    struct stat st {};
    m_bOpen = file && fstat(file->fd, &st) == 0 ? 1 : 0;
    if (file) close(file->fd);
    // No descriptor is kept between calls. The device and inode let Write check, when it opens the
    // path again, that it has the same file.
    m_device = uint64_t(st.st_dev);
    m_inode = uint64_t(st.st_ino);
    m_strPath = m_bOpen ? file->path : std::string();
    return m_bOpen;
}

// Pass true for `remove` only while the path is known to be our file; Write passes false when that
// check fails, so that another file there is not deleted. With the path cleared, a later Open does
// not delete it either.
void CFileTransfer::Abandon(bool remove) {
    m_bOpen = 0;
    m_bComplete = false;
    if (remove && !m_strPath.empty()) unlink(m_strPath.c_str());
    m_strPath.clear();
}

size_t CFileTransfer::Write(const void* data, size_t size) {
    if (!m_bOpen) return 0;
    // Subtracting keeps the test from overflowing on a huge size; m_nBytes stays within the limit
    // because it grows by accepted chunks alone. With a limit of 100 and 90 written, 10 more fit
    // and 11 end the transfer.
    if (size > kMaxTransferBytes - m_nBytes) {
        Abandon(true);
        return 0;
    }
    // Only the file Open made: never through a link, never into a FIFO or another file
    // put in its place.
    const int fd =
        open(m_strPath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || uint64_t(st.st_dev) != m_device ||
        uint64_t(st.st_ino) != m_inode) {
        if (fd >= 0) close(fd);
        Abandon(false);
        return 0;
    }
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t w = write(fd, p + done, size - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    // close stands first so that it runs even after a short write; its own failure counts as lost
    // data.
    if (close(fd) != 0 || done < size) {
        Abandon(true);  // a disk that is full keeps no half copy
        return 0;
    }
    m_nBytes += size;
    return size;
}

void CFileTransfer::Close() {
    // An abandoned transfer already has m_bOpen at 0, so it returns here and is not marked
    // complete.
    if (!m_bOpen) return;
    m_bOpen = 0;
    m_bComplete = true;
}

namespace multiuser {

CFileTransfer* FindTransfer(TransferList& list, uint16_t transferId) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->m_nTransferId == transferId) return it->get();
    return nullptr;
}

CFileTransfer* FindTransferByItem(TransferList& list, const void* item) {
    if (!item) return nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->m_hItem == item) return it->get();
    return nullptr;
}

CFileTransfer* AddTransfer(TransferList& list, int kind, uint16_t transferId, uint16_t ownerId,
                           const std::string& offeredName) {
    // Refusing an id already in the list keeps the lookup by id unambiguous. No file is made here;
    // that waits for Open.
    if (FindTransfer(list, transferId) || list.size() >= kMaxTransfersPerUser) return nullptr;
    const std::string name = SafeFileName(offeredName);
    if (name.empty()) return nullptr;
    auto t = std::make_unique<CFileTransfer>();
    t->m_nTransferId = transferId;
    t->m_nOwnerId = ownerId;
    t->m_nKind = kind;
    t->m_strName = name;
    list.push_back(std::move(t));
    return list.back().get();
}

// A file of size 0 is still made and completed. The transfer is returned even when opening or
// writing failed, so the caller has to look at m_bComplete.
CFileTransfer* ReceiveWholeFile(TransferList& list, const std::string& downloadDir,
                                uint16_t transferId, const void* data, size_t size) {
    CFileTransfer* t = FindTransfer(list, transferId);
    if (!t) return nullptr;
    if (t->Open(downloadDir, t->m_strName)) {
        if (size > 0) t->Write(data, size);
        t->Close();
    }
    return t;
}

int BeginChunkedFile(TransferList& list, const std::string& downloadDir, uint16_t transferId,
                     const void* data, size_t size) {
    CFileTransfer* t = FindTransfer(list, transferId);
    if (!t) return 0;
    // The 1 returned below means that the id is known, not that data was stored: a failed Open or
    // Write shows in m_bOpen.
    if (t->Open(downloadDir, t->m_strName) && size > 0) t->Write(data, size);
    return 1;
}

// The chunk on which writing fails still gets 1; the next one finds m_bOpen at 0 and gets 0.
int AppendChunk(TransferList& list, uint16_t transferId, const void* data, size_t size) {
    CFileTransfer* t = FindTransfer(list, transferId);
    if (!t || !t->m_bOpen) return 0;
    if (size > 0) t->Write(data, size);
    return 1;
}

CFileTransfer* EndChunkedFile(TransferList& list, uint16_t transferId, const void* data,
                              size_t size) {
    CFileTransfer* t = FindTransfer(list, transferId);
    if (!t) return nullptr;
    // A transfer already closed or abandoned is returned as it is and the data ignored, so a
    // repeated end does not change a finished file.
    if (t->m_bOpen) {
        if (size > 0) t->Write(data, size);
        t->Close();
    }
    return t;
}

}  // namespace multiuser
