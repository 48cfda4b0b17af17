/*
 * Checks the platform layer through its calls: the INI store in memory and on disk, message boxes,
 * warnings, paths and the clock. The in-memory tests parse text or set values, then compare
 * lookups and the exact text from Serialize, in places parsing that text again into a second
 * store. The file tests work in a temporary folder of their own and look at the disk with stat or
 * lstat as well as through the profile calls. The sinks and the clock are shared by the whole
 * process, so a test that replaces one puts it back before it ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Warning.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace {

using testsupport::ReadFile;

TEST(IniFile, ProfileSemantics) {
    platform::IniFile ini;
    ini.Parse(
        "[Multiuser Options]\n  Server =  media.example  \nserver=second\n"
        "[multiuser options]\nPort=81\nbad line\n=novalue\n[Other]\nk=v\n");
    // One section whatever the case; first spelling and first key win; values trimmed.
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Multiuser Options", "Other"}));
    EXPECT_EQ(ini.GetString("MULTIUSER OPTIONS", "server"), "media.example");
    // The fallback 80 differs from the stored 81, so a lookup that missed the merged section would
    // show.
    EXPECT_EQ(ini.GetInt("MultiUser Options", "port", 80), 81);
    ini.SetString("MULTIUSER OPTIONS", "SERVER", "x");
    // Setting SERVER changed only the value: the key keeps its spelling and first place. Neither
    // "bad line" nor "=novalue" has left a key.
    EXPECT_EQ(ini.Keys("Multiuser Options"), (std::vector<std::string>{"Server", "Port"}));
    EXPECT_EQ(ini.GetString("Multiuser Options", "Server"), "x");
}

// What the store keeps of a file and of changes made to it, written back: one section
// whatever the case of its name, the first spelling of a section and of a key, the first
// value of a key, trimmed names and values, and the order things were first written in.
TEST(IniFile, WhatIsKeptTable) {
    using Change = std::function<void(platform::IniFile&)>;
    // A null value and an empty one differ: "k2=" is a key that exists with the value "", while k3
    // does not exist at all.
    struct Lookup {
        const char* section;
        const char* key;
        const char* value;  // nullptr: absent
    };
    // An empty change leaves the parsed text alone. The lookups run after the change, so they
    // describe the same state as the written text.
    struct Case {
        const char* what;
        const char* text;
        Change change;
        const char* written;
        std::vector<Lookup> lookups;
    } cases[] = {
        {"a section named twice in other cases is one, first spelling",
         "[A b]\nk=1\n[x]\ny=2\n[a B]\nk=2\nj=3\n",
         {},
         "[A b]\nk=1\nj=3\n\n[x]\ny=2\n",
         {{"A B", "K", "1"}, {"a b", "J", "3"}, {"X", "Y", "2"}}},
        {"names and values trimmed, CR LF lines",
         "[ s t ]\r\n  key one  =  v v  \r\n\tk2\t=\t\r\n",
         {},
         "[s t]\nkey one=v v\nk2=\n",
         {{"S T", "KEY ONE", "v v"}, {"s t", "k2", ""}, {"s t", "k3", nullptr}}},
        {"comments, lines before any section, lines without = and empty keys are skipped",
         ";c\nk=v\n[s]\n;x=y\nnoeq\n=v\n  =w\nk=v\n",
         {},
         "[s]\nk=v\n",
         {{"s", "x", nullptr}, {"s", "", nullptr}}},
        {"an unclosed header is skipped: its keys stay in the section before",
         "[a]\n[b\nk=v\n[c]extra\nm=n\n",
         {},
         "[a]\nk=v\n\n[c]\nm=n\n",
         {{"b", "k", nullptr}, {"a", "k", "v"}, {"c", "m", "n"}}},
        {"a value set again keeps its key's first spelling and place",
         "[s]\nA=1\nB=2\n",
         [](platform::IniFile& ini) { ini.SetString("S", "a", "  3 "); },
         "[s]\nA=3\nB=2\n",
         {{"s", "a", "3"}}},
        {"a deleted key written again comes last, in its new spelling",
         "[s]\nA=1\nB=2\n",
         [](platform::IniFile& ini) {
             // The first call removes A although it names it in another case. The next two name
             // things that do not exist and must change nothing, so B=2 stands first when a=4 is
             // added.
             ini.DeleteKey("S", "a");
             ini.DeleteKey("s", "missing");
             ini.DeleteKey("missing", "a");
             ini.SetInt("s", "a", 4);
         },
         "[s]\nB=2\na=4\n",
         {{"s", "A", "4"}}},
        {"a deleted section written again comes last, in its new spelling",
         "[x]\nk=1\n[y]\nk=2\n",
         [](platform::IniFile& ini) {
             ini.DeleteSection("X");
             ini.DeleteSection("missing");
             ini.SetString("x", "K", "3");
         },
         "[y]\nk=2\n\n[x]\nK=3\n",
         {{"X", "k", "3"}, {"y", "k", "2"}}},
        {"new sections and keys in the order written",
         "",
         [](platform::IniFile& ini) {
             // "B" finds the section b, so 1=z lands behind 2=x and ahead of section a. Sorted
             // keys or sections would give another text.
             ini.SetString("b", "2", "x");
             ini.SetString("a", "1", "y");
             ini.SetString("B", "1", "z");
         },
         "[b]\n2=x\n1=z\n\n[a]\n1=y\n",
         {{"b", "1", "z"}, {"A", "1", "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::IniFile ini;
        ini.Parse(c.text);
        // Calling an empty std::function throws, hence the test first.
        if (c.change) c.change(ini);
        EXPECT_EQ(ini.Serialize(), c.written);
        for (const Lookup& l : c.lookups) {
            SCOPED_TRACE(std::string(l.section) + " / " + l.key);
            EXPECT_EQ(ini.HasKey(l.section, l.key), l.value != nullptr);
            EXPECT_EQ(ini.GetString(l.section, l.key, "<none>"), l.value ? l.value : "<none>");
        }
        // What is written reads back to the same.
        platform::IniFile back;
        back.Parse(ini.Serialize());
        EXPECT_EQ(back.Serialize(), c.written);
    }
}

// The fallback 99 is none of the numbers in the texts, so seeing it means no digits were read. A
// lone "-" has a sign but no digit and falls back too, while 99999999999 is too big for an int and
// stops at the largest, 2147483647.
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

// Written out raw, this value would read back as a header [Evil] with a key below it. Going
// through Serialize and Parse shows that the line breaks do not survive as such.
TEST(IniFile, ValueCannotForgeLines) {
    platform::IniFile ini;
    ini.SetString("Bookmarks", "Url", "a\n[Evil]\nk=v");
    platform::IniFile back;
    back.Parse(ini.Serialize());
    EXPECT_FALSE(back.HasSection("Evil"));
    EXPECT_EQ(back.Sections().size(), 1u);
}

TEST(IniFile, SaveIsPrivateAtomicAndRoundTrips) {
    const testsupport::TempDir dir("tolmen-platform");
    std::string path = dir.Path("TOLMEN.INI");
    // Each profile call gets only the path, so the second write must keep the key that the first
    // one put in the file.
    ASSERT_TRUE(platform::WriteProfileString(path, "Options", "Proxy", "p"));
    ASSERT_TRUE(platform::WriteProfileInt(path, "Options", "Port", 8080));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(platform::GetProfileString(path, "options", "proxy"), "p");
    EXPECT_EQ(platform::GetProfileInt(path, "OPTIONS", "port", 0), 8080);
    EXPECT_TRUE(platform::DeleteProfileKey(path, "Options", "Proxy"));
    EXPECT_EQ(platform::GetProfileString(path, "Options", "Proxy", "gone"), "gone");
    EXPECT_EQ(ReadFile(path), "[Options]\nPort=8080\n");
    // No temp files are left behind.
    EXPECT_EQ(testsupport::Listing(dir.Path()), std::set<std::string>{"TOLMEN.INI"});
}

// A save replaces the file with one of the same mode, whatever the user made it.
TEST(IniFile, SaveKeepsTheFilesMode) {
    const testsupport::TempDir dir("tolmen-platform");
    // 0444 and 0400 deny writing even to the owner. Replacing a file by rename needs write access
    // to its folder, not to the file, so such a save can still succeed.
    for (mode_t mode : {mode_t(0444), mode_t(0640), mode_t(0600), mode_t(0400)}) {
        // The trace prints the mode in decimal: 0444 shows as 292.
        SCOPED_TRACE(mode);
        const std::string path = dir.Path("TOLMEN.INI");
        {
            // The block closes the stream, so the text is on disk before the mode changes and the
            // save reads it.
            std::ofstream out(path);
            out << "[Options]\nPort=1\n";
        }
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        if (platform::WriteProfileString(path, "Options", "Proxy", "p")) {
            struct stat st;
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            // The mask 07777 also covers the setuid, setgid and sticky bits, so a save that added
            // one would fail here.
            EXPECT_EQ(st.st_mode & 07777, mode);
            EXPECT_EQ(ReadFile(path), "[Options]\nPort=1\nProxy=p\n");
        } else {
            // Only a user who may not read the file is refused, and the file is as it was.
            EXPECT_EQ(access(path.c_str(), R_OK), -1);
            chmod(path.c_str(), 0600);
            EXPECT_EQ(ReadFile(path), "[Options]\nPort=1\n");
        }
        // The next round needs a new file: an ordinary user could not open one left at 0444 for
        // writing.
        unlink(path.c_str());
    }
}

// A symbolic link stays a link: the save replaces the file it leads to, written beside
// that file (so the rename never crosses folders), whichever way the link is made.
TEST(IniFile, SaveFollowsSymbolicLinks) {
    const testsupport::TempDir dir("tolmen-platform");
    ASSERT_EQ(mkdir((dir.Path("real")).c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir.Path("conf")).c_str(), 0700), 0);
    // The save goes through the first link of a case. A relative link is resolved from the folder
    // that holds it, so "../real/b.ini" in conf leads to real/b.ini.
    struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
        std::string target;  // the file that must hold the text; empty: the save fails
    } cases[] = {
        {"absolute", {{"conf/a.ini", dir.Path("real/a.ini")}}, "real/a.ini"},
        {"relative", {{"conf/b.ini", "../real/b.ini"}}, "real/b.ini"},
        {"two links", {{"conf/c.ini", "c2.ini"}, {"conf/c2.ini", "../real/c.ini"}}, "real/c.ini"},
        {"to a file not made yet", {{"conf/d.ini", "../real/d.ini"}}, "real/d.ini"},
        {"a loop", {{"conf/e.ini", "e2.ini"}, {"conf/e2.ini", "e.ini"}}, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // symlink() does not ask whether its target exists, so the links can be made before the
        // save creates the file.
        for (auto& l : c.links)
            ASSERT_EQ(symlink(l.second.c_str(), (dir.Path(l.first)).c_str()), 0);
        const std::string name = dir.Path(c.links.front().first);
        const bool saved = platform::WriteProfileString(name, "Options", "Proxy", "p");
        for (auto& l : c.links) {
            // lstat looks at the link itself. stat would follow it, reporting the target's type or
            // failing on the loop.
            struct stat st;
            ASSERT_EQ(lstat((dir.Path(l.first)).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << l.first;
        }
        if (c.target.empty()) {
            EXPECT_FALSE(saved);
            continue;
        }
        EXPECT_TRUE(saved);
        EXPECT_EQ(ReadFile(dir.Path(c.target)), "[Options]\nProxy=p\n");
        EXPECT_EQ(platform::GetProfileString(name, "Options", "Proxy"), "p");
    }
    // Nothing was left beside the targets or the links.
    EXPECT_EQ(system(("test $(ls " + dir.Path("real | wc -l) -eq 4")).c_str()), 0);
    // conf holds the seven links a, b, c, c2, d, e and e2; real holds four files, a to d, as the
    // loop yields none.
    EXPECT_EQ(system(("test $(ls " + dir.Path("conf | wc -l) -eq 7")).c_str()), 0);
}

TEST(IniFile, UnreadableFileIsNeitherLostNorOverwritten) {
    const testsupport::TempDir dir("tolmen-platform");
    std::string path = dir.Path("CAMERAS.INI");
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);  // cannot be read as a file
    EXPECT_FALSE(platform::WriteProfileString(path, "s", "k", "v"));
    // Nor can these; a FIFO with no writer would hold a reader that waits for one.
    const std::string fifo = dir.Path("fifo.ini"), loop = dir.Path("loop.ini"),
                      big = dir.Path("big.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("loop.ini", loop.c_str()), 0);
    {
        // The value is 17825792 characters long and the text is otherwise well formed, so its size
        // is what makes Load refuse it.
        std::ofstream out(big);
        out << "[s]\nk=" << std::string(17 << 20, 'v') << "\n";
    }
    for (const std::string& name : {fifo, loop, big}) {
        SCOPED_TRACE(name);
        struct stat before, after;
        ASSERT_EQ(lstat(name.c_str(), &before), 0);
        platform::IniFile ini(name);
        EXPECT_FALSE(ini.Load());
        // A save after a failed load would replace the old contents with this one key, so the
        // write must fail as well.
        EXPECT_FALSE(platform::WriteProfileString(name, "s", "k", "v"));
        ASSERT_EQ(lstat(name.c_str(), &after), 0);
        // A file replaced by rename would have another inode; one rewritten in place would most
        // likely have another size.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_size, after.st_size);
    }
    platform::IniFile ini(dir.Path("missing.ini"));
    EXPECT_TRUE(ini.Load());  // a missing file is just empty
    EXPECT_TRUE(ini.Sections().empty());
}

TEST(MessageBoxTest, DefaultAnswers) {
    using namespace platform;
    EXPECT_EQ(DefaultAnswer(MB_OK), IDOK);
    EXPECT_EQ(DefaultAnswer(MB_OKCANCEL), IDOK);
    // Without a default-button flag the first button answers. The second of Yes and No is No; the
    // third of Yes, No and Cancel is Cancel.
    EXPECT_EQ(DefaultAnswer(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(DefaultAnswer(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    // The icon flag shares the word with the button flags and must not change the answer.
    EXPECT_EQ(DefaultAnswer(MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDRETRY);
}

TEST(MessageBoxTest, SinkReceivesTextAndCaption) {
    std::string seen;
    auto old = platform::SetMessageSink([&](const std::string& t, const std::string& c, unsigned) {
        seen = c + "|" + t;
        // A box with only an OK button offers no Cancel, so this answer can come only from the
        // sink.
        return platform::IDCANCEL;
    });
    EXPECT_EQ(platform::MessageBox(" Vrml Window Failed to Open", "NPSHELL", platform::MB_OK),
              platform::IDCANCEL);
    EXPECT_EQ(seen, "NPSHELL| Vrml Window Failed to Open");
    // The sink holds a reference to the local string, so it must be gone before the test returns.
    platform::SetMessageSink(old);
}

TEST(Warnings, GoToTheSinkOrAsALineOnStderr) {
    std::vector<std::string> seen;
    const platform::WarningSink previous =
        platform::SetWarningSink([&seen](const std::string& text) { seen.push_back(text); });
    platform::Warn("the texture t.gif is not read: empty");
    EXPECT_EQ(seen, std::vector<std::string>{"the texture t.gif is not read: empty"});
    // Restoring the default hands back the sink that was installed.
    const platform::WarningSink mine = platform::SetWarningSink(nullptr);
    ASSERT_TRUE(mine);
    // Calling the returned sink adds a second entry to the list, which shows it is the one
    // installed above.
    mine("direct");
    EXPECT_EQ(seen.size(), 2u);
    // Capture has to start before the warning, which now goes to stderr with a "tolmen: " prefix
    // and a newline.
    testing::internal::CaptureStderr();
    platform::Warn("a picture was skipped: why");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tolmen: a picture was skipped: why\n");
    EXPECT_EQ(seen.size(), 2u) << "the default sink is back";
    platform::SetWarningSink(previous);
}

TEST(Paths, OverridesAndInstallDir) {
    const testsupport::TempDir dir("tolmen-platform");
    // The trailing slash is deliberate: the path below must still have a single slash before the
    // file name.
    setenv("TOLMEN_CONFIG_DIR", (dir.Path("cfg/")).c_str(), 1);
    setenv("TOLMEN_CACHE_DIR", (dir.Path("cache")).c_str(), 1);
    EXPECT_EQ(platform::ConfigFile("TOLMEN.INI"), dir.Path("cfg/TOLMEN.INI"));
    struct stat st;
    // Nothing here creates the cache folder, so a successful stat means CacheDir made it, open to
    // its owner only.
    ASSERT_EQ(stat(platform::CacheDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    setenv("TOLMEN_HOME", (dir.Path("nowhere")).c_str(), 1);
    EXPECT_EQ(platform::InstallDir(), "");  // a missing install folder reads as absent
    setenv("TOLMEN_HOME", dir.Path().c_str(), 1);
    EXPECT_EQ(platform::InstallDir(), dir.Path());
    EXPECT_EQ(platform::JoinPath("/a/", "/b"), "/a/b");
}

TEST(Clock, MonotonicAndInjectable) {
    uint64_t a = platform::NowMs(), b = platform::NowMs();
    // Two readings may fall in the same millisecond, so equal values are allowed.
    EXPECT_LE(a, b);
    platform::SetClockForTests([] { return uint64_t(1500); });
    EXPECT_EQ(platform::NowMs(), 1500u);
    EXPECT_DOUBLE_EQ(platform::NowSeconds(), 1.5);
    // Null brings the real clock back, and it must not read earlier than b, taken before the fixed
    // 1500 was set.
    platform::SetClockForTests(nullptr);
    EXPECT_GE(platform::NowMs(), b);
}

}  // namespace
