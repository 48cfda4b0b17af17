// "CAMERAS.INI" as a damaged or hostile file: reading it for a world never crashes,
// keeps every list within the cursor's 16-bit index, and what was read writes back
// and reads again to the same number of positions.
#include <Inventor/SoDB.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/positions/Positions.h"

namespace {

void Quiet(const SoError*, void*) {}

std::string g_dir;

// At exit: the folder goes, and the scene database is finished before the leak check.
void Finish() {
    SoDB::finish();
    std::remove(CPositionList::FilePath().c_str());
    rmdir(g_dir.c_str());
}

const std::string g_url = "http://example.org/w.wrl";

}  // namespace

// The scene database and the config folder, once, outside the runs the leak check
// watches.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SoDB::init();
    SoReadError::setHandlerCallback(Quiet, nullptr);
    SoDebugError::setHandlerCallback(Quiet, nullptr);
    char tmpl[] = "/tmp/tolmen-fuzz-cameras-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    g_dir = tmpl;
    setenv("TOLMEN_CONFIG_DIR", tmpl, 1);
    std::atexit(Finish);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string& url = g_url;
    const std::string path = CPositionList::FilePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CPositionList list;
    list.m_pCurrentUrl = &url;
    if (list.ReadCamerasIni() != 1) return 0;
    if (list.GetCount() > 0x7fff || list.m_bModified) std::abort();
    const int n = list.GetCount();
    if (list.WriteCamerasIni() != 1) std::abort();
    CPositionList back;
    back.m_pCurrentUrl = &url;
    if (back.ReadCamerasIni() != 1 || back.GetCount() != n) std::abort();
    return 0;
}
