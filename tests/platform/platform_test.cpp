/*
 * Exercises the platform layer against the real file system and environment: INI parsing and
 * saving, default message box answers, folder lookup and the clock. The INI tests first work on
 * text in memory, then save through the profile functions and check the bytes, permissions and
 * neighbours of the file on disk. Tests that touch files begin with a fresh folder of their own,
 * so counts of directory entries are exact. The message sink and the clock are process-wide
 * replacements, and the tests that install them put the former state back before they end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace {

// mkdtemp replaces the X's inside the array itself, so the template has to be a writable local and
// not a string literal. The result is copied into the returned string before the array goes away.
std::string TempDir() {
    char tmpl[] = "/tmp/tolmen-platform-XXXXXX";
    return mkdtemp(tmpl);
}

// A file that cannot be opened reads as an empty string, which then fails the caller's comparison
// with the expected text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(IniFile, ProfileSemantics) {
    platform::IniFile ini;
    // The input mixes repeated names with broken lines: "bad line" has no equals sign and
    // "=novalue" has no key. Neither may turn up among the keys checked below, and neither stops
    // the parsing of what follows.
    ini.Parse(
        "[Multiuser Options]\n  Server =  media.example  \nserver=second\n"
        "[multiuser options]\nPort=81\nbad line\n=novalue\n[Other]\nk=v\n");
    // One section whatever the case; first spelling and first key win; values trimmed.
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Multiuser Options", "Other"}));
    EXPECT_EQ(ini.GetString("MULTIUSER OPTIONS", "server"), "media.example");
    EXPECT_EQ(ini.GetInt("MultiUser Options", "port", 80), 81);
    // Writing under another case replaces the value of the existing key. The key list keeps the
    // spelling "Server" and does not grow.
    ini.SetString("MULTIUSER OPTIONS", "SERVER", "x");
    EXPECT_EQ(ini.Keys("Multiuser Options"), (std::vector<std::string>{"Server", "Port"}));
    EXPECT_EQ(ini.GetString("Multiuser Options", "Server"), "x");
}

TEST(IniFile, GetIntReadsLeadingDigitsOrDefault) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"42", 42},  {"-7", -7}, {"+3", 3}, {"12abc", 12},
        {"abc", 99}, {"", 99},   {"-", 99}, {"99999999999", 0x7fffffff},
    };
    for (auto& c : cases) {
        platform::IniFile ini;
        ini.SetString("s", "k", c.value);
        EXPECT_EQ(ini.GetInt("s", "k", 99), c.expected) << c.value;
    }
    platform::IniFile ini;
    EXPECT_EQ(ini.GetInt("s", "missing", 5), 5);
}

TEST(IniFile, ValueCannotForgeLines) {
    platform::IniFile ini;
    // Written as it stands, this value would put a section header and a key on lines of their own.
    // Parsing the serialized text again shows whether the line breaks got through.
    ini.SetString("Bookmarks", "Url", "a\n[Evil]\nk=v");
    platform::IniFile back;
    back.Parse(ini.Serialize());
    EXPECT_FALSE(back.HasSection("Evil"));
    EXPECT_EQ(back.Sections().size(), 1u);
}

TEST(IniFile, SaveIsPrivateAtomicAndRoundTrips) {
    std::string dir = TempDir();
    std::string path = dir + "/TOLMEN.INI";
    ASSERT_TRUE(platform::WriteProfileString(path, "Options", "Proxy", "p"));
    ASSERT_TRUE(platform::WriteProfileInt(path, "Options", "Port", 8080));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask keeps the nine permission bits: read and write for the owner, nothing for group and
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(platform::GetProfileString(path, "options", "proxy"), "p");
    EXPECT_EQ(platform::GetProfileInt(path, "OPTIONS", "port", 0), 8080);
    EXPECT_TRUE(platform::DeleteProfileKey(path, "Options", "Proxy"));
    EXPECT_EQ(platform::GetProfileString(path, "Options", "Proxy", "gone"), "gone");
    EXPECT_EQ(ReadAll(path), "[Options]\nPort=8080\n");
    // No temp files are left behind.
    EXPECT_EQ(system(("test $(ls " + dir + " | wc -l) -eq 1").c_str()), 0);
}

// A symbolic link stays a link: the save replaces the file it leads to, written beside
// that file (so the rename never crosses folders), whichever way the link is made.
TEST(IniFile, SaveFollowsSymbolicLinks) {
    const std::string dir = TempDir();
    // Links go into "conf" and their targets into "real", so a save that wrote beside the link
    // instead of the target would show in the counts at the end.
    ASSERT_EQ(mkdir((dir + "/real").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/conf").c_str(), 0700), 0);
    struct {
        const char* what;
        // A relative target is resolved from the folder of the link, so "../real/b.ini" in conf
        // leads to real/b.ini. The first link of a row is the name given to the save.
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
        std::string target;  // the file that must hold the text; empty: the save fails
    } cases[] = {
        {"absolute", {{"conf/a.ini", dir + "/real/a.ini"}}, "real/a.ini"},
        {"relative", {{"conf/b.ini", "../real/b.ini"}}, "real/b.ini"},
        {"two links", {{"conf/c.ini", "c2.ini"}, {"conf/c2.ini", "../real/c.ini"}}, "real/c.ini"},
        {"to a file not made yet", {{"conf/d.ini", "../real/d.ini"}}, "real/d.ini"},
        {"a loop", {{"conf/e.ini", "e2.ini"}, {"conf/e2.ini", "e.ini"}}, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& l : c.links)
            ASSERT_EQ(symlink(l.second.c_str(), (dir + "/" + l.first).c_str()), 0);
        const std::string name = dir + "/" + c.links.front().first;
        const bool saved = platform::WriteProfileString(name, "Options", "Proxy", "p");
        for (auto& l : c.links) {
            struct stat st;
            // lstat looks at the link itself; stat would follow it, and would fail on the loop.
            ASSERT_EQ(lstat((dir + "/" + l.first).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << l.first;
        }
        if (c.target.empty()) {
            EXPECT_FALSE(saved);
            continue;
        }
        EXPECT_TRUE(saved);
        EXPECT_EQ(ReadAll(dir + "/" + c.target), "[Options]\nProxy=p\n");
        EXPECT_EQ(platform::GetProfileString(name, "Options", "Proxy"), "p");
    }
    // Nothing was left beside the targets or the links.
    EXPECT_EQ(system(("test $(ls " + dir + "/real | wc -l) -eq 4").c_str()), 0);
    // Seven names are the links themselves: a, b, c, c2, d, e and e2. The real folder holds four
    // files, as the loop produces none.
    EXPECT_EQ(system(("test $(ls " + dir + "/conf | wc -l) -eq 7").c_str()), 0);
}

TEST(IniFile, UnreadableFileIsNeitherLostNorOverwritten) {
    std::string dir = TempDir();
    std::string path = dir + "/CAMERAS.INI";
    // A folder under the file's name makes the read fail for any user, root included, which
    // removing permissions would not. The write must then report failure instead of starting from
    // an empty file.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);  // cannot be read as a file
    EXPECT_FALSE(platform::WriteProfileString(path, "s", "k", "v"));
    platform::IniFile ini(dir + "/missing.ini");
    EXPECT_TRUE(ini.Load());  // a missing file is just empty
    EXPECT_TRUE(ini.Sections().empty());
}

TEST(MessageBoxTest, DefaultAnswers) {
    using namespace platform;
    EXPECT_EQ(DefaultAnswer(MB_OK), IDOK);
    EXPECT_EQ(DefaultAnswer(MB_OKCANCEL), IDOK);
    // The MB_DEFBUTTON flag picks the button by its place in the set: the second of Yes and No is
    // No, the third of Yes, No and Cancel is Cancel. Without the flag the first button answers,
    // and an icon flag does not matter.
    EXPECT_EQ(DefaultAnswer(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(DefaultAnswer(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(DefaultAnswer(MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDRETRY);
}

TEST(MessageBoxTest, SinkReceivesTextAndCaption) {
    std::string seen;
    auto old = platform::SetMessageSink([&](const std::string& t, const std::string& c, unsigned) {
        seen = c + "|" + t;
        // IDCANCEL is not an answer an OK box offers, so getting it back proves that the sink's
        // result is passed on unchanged.
        return platform::IDCANCEL;
    });
    EXPECT_EQ(platform::MessageBox(" Vrml Window Failed to Open", "NPSHELL", platform::MB_OK),
              platform::IDCANCEL);
    EXPECT_EQ(seen, "NPSHELL| Vrml Window Failed to Open");
    // The lambda refers to the local string, so the former sink has to return before the test
    // ends.
    platform::SetMessageSink(old);
}

TEST(Paths, OverridesAndInstallDir) {
    std::string dir = TempDir();
    setenv("TOLMEN_CONFIG_DIR", (dir + "/cfg/").c_str(), 1);
    setenv("TOLMEN_CACHE_DIR", (dir + "/cache").c_str(), 1);
    EXPECT_EQ(platform::ConfigFile("TOLMEN.INI"), dir + "/cfg/TOLMEN.INI");
    struct stat st;
    // The folder was never made by the test, so a successful stat shows that CacheDir creates it,
    // open to its owner alone.
    ASSERT_EQ(stat(platform::CacheDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    setenv("TOLMEN_HOME", (dir + "/nowhere").c_str(), 1);
    EXPECT_EQ(platform::InstallDir(), "");  // a missing install folder reads as absent
    setenv("TOLMEN_HOME", dir.c_str(), 1);
    EXPECT_EQ(platform::InstallDir(), dir);
    EXPECT_EQ(platform::JoinPath("/a/", "/b"), "/a/b");
}

TEST(Clock, MonotonicAndInjectable) {
    uint64_t a = platform::NowMs(), b = platform::NowMs();
    EXPECT_LE(a, b);
    platform::SetClockForTests([] { return uint64_t(1500); });
    EXPECT_EQ(platform::NowMs(), 1500u);
    EXPECT_DOUBLE_EQ(platform::NowSeconds(), 1.5);
    // Null brings the real clock back; its reading must not lie before the one taken ahead of the
    // replacement.
    platform::SetClockForTests(nullptr);
    EXPECT_GE(platform::NowMs(), b);
}

}  // namespace
