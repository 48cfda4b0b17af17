// The bookmark list in the options file: load fixtures, save rules, edits by index.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "controls/Bookmarks.h"
#include "platform/Ini.h"
#include "support/TempDir.h"

namespace {

// Runs CBookmarkList against a real options file in a temporary folder. Text goes in through
// Write, Load turns it into a list, and the tests check entries by index or read the saved file
// back with the platform profile functions. The fixture gives every test its own folder and path,
// so what one test saves can't reach another. The description fallback is tested alone, with no
// file.
class BookmarkFile : public ::testing::Test {
protected:
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Load reads it. Opening truncates the file, so one case leaves nothing behind for the next.
    void Write(const std::string& text) { std::ofstream(m_path) << text; }
    const testsupport::TempDir m_dir{"tolmen-bookmarks"};
    // Built from m_dir, so it must stay declared after it: members are initialised in declaration
    // order.
    const std::string m_path = m_dir.Path("TOLMEN.INI");
};

}  // namespace

TEST_F(BookmarkFile, LoadFixtures) {
    struct Case {
        const char* file;
        std::vector<std::pair<std::string, std::string>> want;
    };
    const Case cases[] = {
        {"", {}},
        // Url1 missing: two bookmarks.
        {"[BookMark "
         "List]\nUrlCount=3\n[Url0]\nDescription=A\nUrl=http://a/"
         "\n[Url2]\nDescription=C\nUrl=http://c/\n",
         {{"A", "http://a/"}, {"C", "http://c/"}}},
        // Missing and empty descriptions become the URL; an empty URL is skipped.
        {"[bookmark list]\nurlcount=3\n[url0]\nUrl=http://a/\n[Url1]\nDescription=\nUrl=http://b/\n"
         "[Url2]\nDescription=gone\nUrl=\n",
         {{"http://a/", "http://a/"}, {"http://b/", "http://b/"}}},
        // Sections past the count are ignored; a huge or negative count reads what is there.
        {"[BookMark List]\nUrlCount=1\n[Url0]\nUrl=u0\n[Url1]\nUrl=u1\n", {{"u0", "u0"}}},
        {"[BookMark List]\nUrlCount=2147483647\n[Url0]\nUrl=u0\n[Url7]\nUrl=u7\n",
         {{"u0", "u0"}, {"u7", "u7"}}},
        {"[BookMark List]\nUrlCount=-4\n[Url0]\nUrl=u0\n", {}},
    };
    for (const Case& c : cases) {
        Write(c.file);
        CBookmarkList list;
        EXPECT_EQ(list.Load(m_path), 1);
        // ASSERT, not EXPECT: the loop below indexes c.want by the list's count and would run past
        // its end if the list were longer.
        ASSERT_EQ(list.GetCount(), int(c.want.size())) << c.file;
        for (int i = 0; i < list.GetCount(); ++i) {
            EXPECT_EQ(list.GetAt(i)->GetDescription(), c.want[size_t(i)].first) << c.file;
            EXPECT_EQ(list.GetAt(i)->GetUrl(), c.want[size_t(i)].second) << c.file;
        }
        // Filling the list from a file is not an edit, even when descriptions were replaced by
        // URLs.
        EXPECT_EQ(list.m_bModified, 0);
    }
}

TEST_F(BookmarkFile, EditByIndexWithDuplicatesAndSave) {
    // A section that has nothing to do with bookmarks; Save must leave it in the file.
    Write("[Avatar Info]\nName=Ann\n");
    CBookmarkList list;
    list.Load(m_path);
    list.Add("Same", "http://one/");
    list.Add("Same", "http://two/");
    list.Add("Other", "http://three/");
    EXPECT_EQ(list.m_bModified, 1);
    EXPECT_EQ(list.IndexOf(list.GetAt(1)), 1);
    ASSERT_TRUE(list.RemoveAt(1));  // the second "Same", not the first
    EXPECT_EQ(list.GetAt(0)->GetUrl(), "http://one/");
    EXPECT_EQ(list.GetAt(1)->GetUrl(), "http://three/");
    // Two entries are left, so 2 is the first index past the end.
    EXPECT_FALSE(list.RemoveAt(2));
    EXPECT_FALSE(list.RemoveAt(-1));
    EXPECT_EQ(list.GetAt(5), nullptr);
    ASSERT_EQ(list.Save(m_path), 1);
    EXPECT_EQ(list.m_bModified, 0);

    CBookmarkList back;
    back.Load(m_path);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetAt(1)->GetDescription(), "Other");
    EXPECT_EQ(platform::GetProfileString(m_path, "Avatar Info", "Name"), "Ann");

    // Deleting everything writes UrlCount 0; the old sections stay, unread.
    back.RemoveAt(0);
    // Index 0 again: the first removal moved "Other" down from 1.
    back.RemoveAt(0);
    ASSERT_EQ(back.Save(m_path), 1);
    // The default of -1 tells a written 0 from a missing key.
    EXPECT_EQ(platform::GetProfileInt(m_path, "BookMark List", "UrlCount", -1), 0);
    EXPECT_EQ(platform::GetProfileString(m_path, "Url0", "Url"), "http://one/");
    CBookmarkList empty;
    empty.Load(m_path);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(Bookmark, DescriptionFallsBackToUrl) {
    EXPECT_EQ(controls::BookmarkDescription("", "http://x/"), "http://x/");
    EXPECT_EQ(controls::BookmarkDescription("X", "http://x/"), "X");
}
