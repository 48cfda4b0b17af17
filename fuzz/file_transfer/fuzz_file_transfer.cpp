// The file exchange's receiving side on outside bytes: offers, whole files and pieces in
// any order, with any names and ids, written into a private download folder. Every file
// made must lie in that folder under a safe name.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "multiuser/FileTransfer.h"

namespace {

const std::string& Folder() {
    static const std::string dir = [] {
        char t[] = "/tmp/fuzz-file-transfer-XXXXXX";
        const char* d = mkdtemp(t);
        if (!d) abort();
        static std::string made = d;
        atexit([] { rmdir(made.c_str()); });
        return made;
    }();
    return dir;
}

// Checks and empties the folder.
void Sweep(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) abort();
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (n[0] == '.' || n.size() > 255 || n.find('/') != std::string::npos) abort();
        unlink((dir + "/" + n).c_str());
    }
    closedir(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Folder();
    {
        multiuser::TransferList list;
        size_t at = 0;
        // Each step: op, id (2 bytes), length, that many bytes.
        while (at + 4 <= size) {
            const uint8_t op = data[at];
            const uint16_t id = uint16_t(data[at + 1] | data[at + 2] << 8);
            size_t n = data[at + 3];
            at += 4;
            if (n > size - at) n = size - at;
            const uint8_t* body = data + at;
            at += n;
            const std::string text(reinterpret_cast<const char*>(body), n);
            switch (op % 6) {
                case 0:
                    multiuser::AddTransfer(list, 14 + op % 3, id, 1, text);
                    break;
                case 1:
                    multiuser::ReceiveWholeFile(list, dir, id, body, n);
                    break;
                case 2:
                    multiuser::BeginChunkedFile(list, dir, id, body, n);
                    break;
                case 3:
                    multiuser::AppendChunk(list, id, body, n);
                    break;
                case 4:
                    multiuser::EndChunkedFile(list, id, body, n);
                    break;
                default:
                    if (CFileTransfer* t = multiuser::FindTransfer(list, id)) {
                        if (!t->m_strPath.empty() && t->m_strPath.rfind(dir + "/", 0) != 0) abort();
                    }
                    break;
            }
        }
    }
    Sweep(dir);
    return 0;
}
