// Received files: the safe names an offer is reduced to, new files that never go through
// an existing name or a link, and every transfer bounded (unknown ids, pieces out of order,
// the size cap, the number of offers).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "multiuser/FileTransfer.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace {

using multiuser::SafeFileName;

using testsupport::Listing;
using testsupport::ReadFile;

// Gives each test a new temporary root with the download folder one level below it. A file that
// climbs out of the folder would land in the root, where a test can see it by listing or probing
// there.
class Transfers : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a missing folder.
    void SetUp() override { ASSERT_EQ(mkdir(dir.c_str(), 0700), 0); }

    // Must stay declared before root and dir, whose initialisers call it. Members are built in
    // declaration order.
    const testsupport::TempDir temp{"file-transfer"};
    const std::string root = temp.Path();
    const std::string dir = temp.Path("downloads");
};

TEST(SafeNames, OfferedNamesBecomeSafeBaseNames) {
    const std::string longStem(300, 'a');
    std::string accented;
    // 200 characters make 400 bytes, so this stem has to be cut, and a cut at an odd byte would
    // split a character.
    for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";  // é, two bytes each
    struct Case {
        const char* name;
        std::string offered, safe;
    };
    // The last two rows show the cut: the extension is kept and the stem gives way. With 255 bytes
    // allowed and 4 for ".wav", 251 remain for the stem. For the accented stem, byte 251 would be
    // the first half of a character, so it stops at 250 and the name is 254 bytes long. An empty
    // result means that no usable name is left.
    const Case cases[] = {
        {"plain", "song.wav", "song.wav"},
        {"climbs out", "../x", "x"},
        {"hidden", ".bashrc", "bashrc"},
        {"hidden twice", "..profile.txt", "profile.txt"},
        {"folders", "a/b/c.avi", "c.avi"},
        {"drive and backslashes", "C:\\sounds\\bell.wav", "bell.wav"},
        {"colon", "host:clip.avi", "clip.avi"},
        {"control characters",
         "ba\x01"
         "d\x1f"
         "na\x7f"
         "me.txt",
         "badname.txt"},
        {"newline", "evil\nname.wav", "evilname.wav"},
        {"trailing blanks", "note.txt  ", "note.txt"},
        {"dot dot", "..", ""},
        {"dot", ".", ""},
        {"dots only", "...", ""},
        {"ends in a separator", "dir/", ""},
        {"empty", "", ""},
        {"only control characters", "\x01\x02", ""},
        {"300 bytes", longStem + ".wav", std::string(251, 'a') + ".wav"},
        {"cut between characters", accented + ".txt", accented.substr(0, 250) + ".txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string safe = SafeFileName(c.offered);
        EXPECT_EQ(safe, c.safe);
        EXPECT_LE(safe.size(), 255u);
        EXPECT_EQ(safe.find('/'), std::string::npos);
    }
    // A slash, a backslash and a colon each count as a separator, and the part after the last one
    // is kept.
    EXPECT_EQ(multiuser::ShortFileName("a\\b/c:d.wav"), "d.wav");
    EXPECT_EQ(multiuser::ShortFileName("whole.txt"), "whole.txt");
}

TEST(SafeNames, AFileWeSendTravelsUnderItsBaseNameOnly) {
    struct Case {
        std::string path, wire;
    };
    // Unlike a received name, a backslash stays part of the name here. The limit is 127 bytes, and
    // a longer name gives an empty string instead of a shortened one.
    const Case cases[] = {
        {"/home/me/My Sounds/Hi There.WAV", "Hi There.WAV"},
        {"relative/dir/clip.avi", "clip.avi"},
        {"notes.txt", "notes.txt"},
        {"/home/me/back\\slash.txt", "back\\slash.txt"},  // a Linux name may hold one
        {"/home/me/dir/", ""},
        {"/tmp/" + std::string(127, 'n'), std::string(127, 'n')},
        {"/tmp/" + std::string(128, 'n'), ""},  // longer than an offer may carry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        EXPECT_EQ(multiuser::WireFileName(c.path), c.wire);
    }
}

TEST_F(Transfers, NewFilesNeverGoThroughAnExistingNameOrALink) {
    std::ofstream(dir + "/taken.txt") << "the user's own";
    const std::string outside = root + "/outside.txt";
    // The target does not exist, so opening the link for creation would make outside.txt in the
    // root. The access check further down looks for exactly that.
    ASSERT_EQ(symlink(outside.c_str(), (dir + "/link.txt").c_str()), 0);
    struct Case {
        const char* name;
        std::string file, expect;
    };
    // The rows share one folder and depend on their order: the second "taken.txt" gets -2 because
    // the row before it has just created taken-1.txt.
    const Case cases[] = {
        {"free", "new.txt", "new.txt"},
        {"taken", "taken.txt", "taken-1.txt"},
        {"taken again", "taken.txt", "taken-2.txt"},
        {"a dangling link", "link.txt", "link-1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Result<multiuser::NewFile> made = multiuser::CreateNewFile(dir, c.file);
        ASSERT_TRUE(made) << made.reason();
        // The descriptor comes back open for writing, and closing it is up to the caller.
        EXPECT_EQ(write(made->fd, "x", 1), 1);
        close(made->fd);
        EXPECT_EQ(made->path, dir + "/" + c.expect);
    }
    EXPECT_EQ(ReadFile(dir + "/taken.txt"), "the user's own");
    EXPECT_NE(access(outside.c_str(), F_OK), 0) << "nothing was made through the link";
    // Names that are not plain file names are refused.
    for (const char* bad : {"", "a/b", ".hidden", "../up"}) {
        // The value is read even after a refusal, so a failed result must still hold a NewFile
        // with fd -1.
        const platform::Result<multiuser::NewFile> made = multiuser::CreateNewFile(dir, bad);
        EXPECT_FALSE(made) << bad;
        EXPECT_EQ(made->fd, -1) << bad;
        EXPECT_NE(made.reason(), "") << bad;
    }
}

TEST_F(Transfers, OffersWholeFilesAndPiecesAreBounded) {
    multiuser::TransferList list;
    ASSERT_NE(multiuser::AddTransfer(list, 15, 7, 3, "sounds/bell.wav"), nullptr);
    // The id alone decides what is a duplicate. The second offer of id 7 returns null and leaves
    // the kind, owner and name of the first untouched.
    EXPECT_EQ(multiuser::AddTransfer(list, 14, 7, 3, "other.txt"), nullptr) << "first kept";
    EXPECT_EQ(list[0]->m_strName, "bell.wav");
    EXPECT_EQ(list[0]->m_nKind, 15);
    EXPECT_EQ(list[0]->m_nOwnerId, 3);
    // Both names reduce to nothing, so no entry is added for them.
    EXPECT_EQ(multiuser::AddTransfer(list, 14, 8, 3, "dir/"), nullptr);
    EXPECT_EQ(multiuser::AddTransfer(list, 14, 9, 3, ".."), nullptr);
    EXPECT_EQ(list.size(), 1u);

    // Unknown ids are dropped, whole or in pieces; nothing is written.
    EXPECT_EQ(multiuser::ReceiveWholeFile(list, dir, 99, "abc", 3), nullptr);
    EXPECT_EQ(multiuser::BeginChunkedFile(list, dir, 99, "abc", 3), 0);
    EXPECT_EQ(multiuser::AppendChunk(list, 99, "abc", 3), 0);
    EXPECT_EQ(multiuser::EndChunkedFile(list, 99, "abc", 3), nullptr);
    // A next piece before any first one is dropped.
    EXPECT_EQ(multiuser::AppendChunk(list, 7, "abc", 3), 0);
    EXPECT_TRUE(Listing(dir).empty());

    // Pieces in order make the file; a whole file of the same id starts it afresh.
    EXPECT_EQ(multiuser::BeginChunkedFile(list, dir, 7, "RIFF", 4), 1);
    EXPECT_EQ(multiuser::AppendChunk(list, 7, "1234", 4), 1);
    CFileTransfer* t = multiuser::EndChunkedFile(list, 7, "WAVE", 4);
    ASSERT_EQ(t, list[0].get());
    EXPECT_TRUE(t->Complete());
    EXPECT_EQ(t->m_strPath, dir + "/bell.wav");
    EXPECT_EQ(ReadFile(t->m_strPath), "RIFF1234WAVE");
    EXPECT_EQ(t->m_nBytes, 12u);
    EXPECT_EQ(multiuser::AppendChunk(list, 7, "late", 4), 0) << "closed after the last piece";
    // The same transfer is reused, and its earlier copy has to go before the new name is picked,
    // or the file would become bell-1.wav.
    ASSERT_EQ(multiuser::ReceiveWholeFile(list, dir, 7, "again", 5), t);
    EXPECT_EQ(ReadFile(t->m_strPath), "again");
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"bell.wav"})) << "the old copy went";

    // A piece that would take the copy past the cap is dropped, and so is the copy.
    EXPECT_EQ(multiuser::BeginChunkedFile(list, dir, 7, "RIFF", 4), 1);
    // Four bytes are already written, so this length passes the cap. The buffer holds far less
    // than the length claims, so Write must refuse before it reads any of it.
    EXPECT_EQ(t->Write("x", CFileTransfer::kMaxTransferBytes), 0u);
    EXPECT_FALSE(t->m_bOpen);
    EXPECT_TRUE(t->m_strPath.empty());
    // The transfer is returned even though its copy was dropped. A non-null result therefore does
    // not mean a finished file; Complete() tells that.
    EXPECT_EQ(multiuser::EndChunkedFile(list, 7, "tail", 4), t);
    EXPECT_FALSE(t->Complete());
    EXPECT_TRUE(Listing(dir).empty());

    // A user cannot stand more than the limit of offers.
    for (uint16_t id = 100; list.size() < multiuser::kMaxTransfersPerUser; ++id)
        ASSERT_NE(multiuser::AddTransfer(list, 14, id, 3, "n.txt"), nullptr);
    EXPECT_EQ(multiuser::AddTransfer(list, 14, 60000, 3, "one-more.txt"), nullptr);
}

TEST_F(Transfers, HostileNamesLandInsideTheDownloadFolderOnly) {
    const std::set<std::string> before = Listing(root);
    multiuser::TransferList list;
    // The names reduce to seven different base names, so none of them needs a number added.
    const std::string names[] = {"../x.txt",       ".bashrc",       "/etc/passwd.txt",
                                 "a/../../b.wav",  "c\x01\x02.avi", std::string(300, 'n') + ".txt",
                                 "..\\..\\win.txt"};
    uint16_t id = 1;
    for (const std::string& n : names) {
        SCOPED_TRACE(n.substr(0, 40));
        CFileTransfer* t = multiuser::AddTransfer(list, 14, id, 2, n);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(multiuser::ReceiveWholeFile(list, dir, id, "data", 4), t);
        EXPECT_TRUE(t->Complete());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(t->m_strPath.rfind(dir + "/", 0), 0u) << t->m_strPath;
        ++id;
    }
    EXPECT_EQ(Listing(root), before) << "nothing was written beside the download folder";
    const std::set<std::string> got = Listing(dir);
    EXPECT_EQ(got.size(), 7u);
    for (const std::string& n : got) {
        EXPECT_NE(n[0], '.') << n;
        EXPECT_LE(n.size(), 255u);
    }
    // The seventh file is the shortened 300-byte name, covered by the count and the length check
    // above.
    EXPECT_TRUE(got.count("x.txt") && got.count("bashrc") && got.count("passwd.txt") &&
                got.count("b.wav") && got.count("c.avi") && got.count("win.txt"));
}

}  // namespace
