// A "CAMERAS.INI" with 200,000 sections of other worlds (100,000 with a position each) and
// the world's own two positions, read as the browser reads it when a world loads. Times,
// medians of RUNS in seconds: a plain read of the file line by line (the baseline), the
// INI store's load, and the camera positions' read for the world (load and lookups);
// then each as a ratio to the plain read. Usage: bench_ini [RUNS] (default 5).
#include <Inventor/SoDB.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/Timing.h"
#include "platform/Ini.h"
#include "tests/support/TempDir.h"
#include "world/positions/Positions.h"

namespace {

std::string Position(const std::string& section, int i) {
    return "[" + section + " C" + std::to_string(i) +
           "]\nposition=0 0 5\norientation=0 0 1 0\nDescription=Camera " + std::to_string(i) + "\n";
}

// The least a reader of the file's text does: read it and take it line by line.
size_t PlainRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    size_t bytes = 0;
    while (std::getline(in, line)) bytes += line.size() + 1;
    return bytes;
}

}  // namespace

using bench::Median;
using bench::Seconds;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const testsupport::TempDir dir("bench-ini");
    setenv("TOLMEN_CONFIG_DIR", dir.Path().c_str(), 1);
    SoDB::init();

    const std::string url = "file:///worlds/this.wrl";
    std::string text;
    for (int w = 0; w < 100000; ++w) {
        const std::string other = "file:///other/w" + std::to_string(w) + ".wrl";
        text += "[" + other + "]\nCamera Count=1\n" + Position(other, 1);
    }
    text += "[" + url + "]\nCamera Count=2\n" + Position(url, 1) + Position(url, 2);
    const std::string path = CPositionList::FilePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);

    PlainRead(path);  // the file in the page cache for all
    std::vector<double> plain, load, positions;
    for (int i = 0; i < runs; ++i) {
        size_t bytes = 0;
        plain.push_back(Seconds([&] { bytes = PlainRead(path); }));
        size_t sections = 0;
        load.push_back(Seconds([&] {
            platform::IniFile ini(path);
            if (ini.Load()) sections = ini.Sections().size();
        }));
        int read = 0;
        positions.push_back(Seconds([&] {
            CPositionList list;
            list.m_pCurrentUrl = &url;
            list.ReadCamerasIni();
            read = list.GetCount();
        }));
        if (bytes != text.size() || sections != 200003 || read != 2) {
            std::fprintf(stderr, "bench_ini: read %zu bytes, %zu sections, %d positions\n", bytes,
                         sections, read);
            return 1;
        }
    }
    const double p = Median(plain), l = Median(load), r = Median(positions);
    std::printf("CAMERAS.INI of 200,000 sections (%zu bytes), median of %d runs\n", text.size(),
                runs);
    std::printf("  plain read        %.4f s\n", p);
    std::printf("  INI store's load  %.4f s = %.1f x the plain read\n", l, l / p);
    std::printf("  positions' read   %.4f s = %.1f x the plain read  goal < 1 s\n", r, r / p);
    return 0;
}
