// CFileTransfer: one file another user offered us (message 31, 32 or 34), and the local
// copy its bytes go to in the download folder. The offered name is outside input: only a
// safe base name of it is ever used, the copy is created new (never through an existing
// name or a link), and a transfer takes at most kMaxTransferBytes. The copy is open only
// while a piece is written: a peer's unfinished transfers hold no descriptor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"

class CFileTransfer {
public:
    // No file may grow past this; a piece that would is dropped and the copy removed.
    static constexpr uint64_t kMaxTransferBytes = 512ull << 20;

    CFileTransfer() = default;
    // Closes the file.
    ~CFileTransfer();
    CFileTransfer(const CFileTransfer&) = delete;
    CFileTransfer& operator=(const CFileTransfer&) = delete;

    // Starts the local copy afresh in the download folder under the safe form of `name`
    // (a "-N" before the extension when that name is taken); an earlier copy of this
    // transfer is removed first. 1 when open (made and taking pieces), 0 otherwise
    // (m_strPath then empty).
    int Open(const std::string& downloadDir, const std::string& name);
    // Appends the bytes while open; returns size, or 0 when closed, when the copy
    // would pass kMaxTransferBytes or cannot be written (then the copy is closed and
    // removed), or when its name no longer leads to the file made (then it is left).
    size_t Write(const void* data, size_t size);
    // Ends the copy when open: it is complete.
    void Close();
    // The file was written whole: opened, every piece written, closed.
    bool Complete() const { return !m_bOpen && m_bComplete; }

    uint16_t m_nTransferId = 0;
    uint16_t m_nOwnerId = 0;
    uint64_t m_nBytes = 0;  // written since the file was last opened
    int m_nKind = 0;        // 14 text file, 15 sound file, 17 movie
    std::string m_strName;  // the safe short name (MuSafeFileName of the offered name)
    std::string m_strPath;  // the local copy, in the download folder; empty until opened
    void* m_hCategoryItem = nullptr;
    void* m_hItem = nullptr;
    // The copy is being written: made, its last piece not yet come.
    int m_bOpen = 0;

private:
    // Stops the copy; with remove, the file goes too.
    void Abandon(bool remove);

    // The file Open made, to know it again at each piece.
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    bool m_bComplete = false;
};

namespace multiuser {

// The transfers one user offered us, oldest first (an avatar's m_transfers).
using TransferList = std::vector<std::unique_ptr<CFileTransfer>>;
// A user may have this many offers standing; later ones are refused.
constexpr size_t kMaxTransfersPerUser = 1000;

// The transfer with that id or tree item, searched from the last added; null when none.
CFileTransfer* FindTransfer(TransferList& list, uint16_t transferId);
CFileTransfer* FindTransferByItem(TransferList& list, const void* item);
// An offer (31 text, 32 sound, 34 movie as kinds 14, 15, 17): a new transfer at the tail,
// or null when the id is taken, the name leaves no safe file name, or the list is full.
CFileTransfer* AddTransfer(TransferList& list, int kind, uint16_t transferId, uint16_t ownerId,
                           const std::string& offeredName);
// A whole file (14, 15, 17): written afresh into the download folder and closed. The
// transfer (also when its file could not be made), or null for an id never offered.
CFileTransfer* ReceiveWholeFile(TransferList& list, const std::string& downloadDir,
                                uint16_t transferId, const void* data, size_t size);
// Pieces: the first (100) opens the file afresh and writes (1, or 0 for an unknown id);
// the next ones (101) are written while it is open (1, else dropped: 0); the last (102)
// is written and the file closed (the transfer whenever one exists, else null).
int BeginChunkedFile(TransferList& list, const std::string& downloadDir, uint16_t transferId,
                     const void* data, size_t size);
int AppendChunk(TransferList& list, uint16_t transferId, const void* data, size_t size);
CFileTransfer* EndChunkedFile(TransferList& list, uint16_t transferId, const void* data,
                              size_t size);

// The name a file we send travels under: its base name (what follows the last slash),
// never the folders it lies in. Empty when that is empty or longer than an offer may
// carry (other users would drop it): such a file is not sent.
std::string WireFileName(const std::string& path);

// The short name of an offered name: what follows the last backslash, slash or colon.
std::string ShortFileName(const std::string& offered);
// A name that is safe to create in a folder: the short name without control characters
// and leading dots, cut to 255 bytes (at a whole UTF-8 character, the extension kept).
// Empty when nothing is left: such a file makes no transfer.
std::string SafeFileName(const std::string& offered);
// A file made new: its descriptor (open for writing, the caller's to close) and path.
struct NewFile {
    int fd = -1;
    std::string path;
};
// Creates `name` (a safe file name) new in `dir`, without following links and never over
// an existing file: "stem-1.ext", "stem-2.ext" ... when it is taken.
platform::Result<NewFile> CreateNewFile(const std::string& dir, const std::string& name);

}  // namespace multiuser
