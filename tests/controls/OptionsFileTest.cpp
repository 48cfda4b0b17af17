// The options file's keys: defaults, odd values, the write rules and FormatFloat.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "controls/OptionsFile.h"
#include "platform/Ini.h"
#include "support/TempDir.h"

namespace {

// These tests take option values from INI text to an OptionValues and back again, and check the
// number formatting and the volume word along the way. Read parses a string into an IniFile and
// runs ReadOptions on a fresh OptionValues, so the read cases need no file on disk. The write test
// starts from a populated IniFile, because the outcome depends on which keys are already there. It
// then serializes and parses again to show what survives as text. The last test goes through a
// real path to check the permissions of the saved file.
OptionValues Read(const std::string& text) {
    platform::IniFile ini;
    ini.Parse(text);
    OptionValues v;
    ReadOptions(ini, v);
    return v;
}

}  // namespace

TEST(FormatFloat, TwoDecimals) {
    struct Case {
        float value;
        const char* text;
    };
    // Zero itself prints as "0.00", but a nonzero value that would round to zero, such as 0.004 or
    // -0.004, gives an empty string. 0.105f is stored slightly below 0.105, so it rounds down to
    // "0.10", while 2.999 carries up to "3.00".
    const Case cases[] = {
        {8.0f, "8.00"},    {1.6f, "1.60"},   {0.05f, "0.05"},      {0.0f, "0.00"},
        {-2.5f, "-2.50"},  {0.004f, ""},     {-0.004f, ""},        {0.5f, "0.50"},
        {12.5f, "12.50"},  {2.999f, "3.00"}, {1000.0f, "1000.00"}, {0.105f, "0.10"},
        {-0.05f, "-0.05"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value, 2), c.text) << c.value;
    // With no decimals asked for, the decimal point still stays at the end.
    EXPECT_EQ(FormatFloat(3.14159f, 0), "3.");
}

TEST(Options, NoFileGivesTheDefaults) {
    const OptionValues v = Read("");
    EXPECT_FLOAT_EQ(v.movementSpeed, 8.0f);
    EXPECT_FLOAT_EQ(v.walkHeight, 1.6f);
    EXPECT_EQ(v.gravity, 0);
    EXPECT_EQ(v.collision, 0);
    EXPECT_EQ(v.stillDrawStyle, 0);
    EXPECT_EQ(v.motionDrawStyle, 0);
    EXPECT_FLOAT_EQ(ViewMovementRes(v.movementRes), 3.0f);
    EXPECT_EQ(v.proxy, "");
    EXPECT_EQ(v.server, kDefaultMediaServer);
    EXPECT_EQ(v.avatarVisibleState, 1);
    EXPECT_EQ(v.avatarAudioState, 0);
    EXPECT_EQ(v.avatarTextState, 1);
    EXPECT_EQ(VolumeWord(v.audioVolume), 0xBFE5BFE5u);  // 75 * 655 = 49125 both channels
}

TEST(Options, OddValues) {
    struct Case {
        const char* file;
        float speed, height, res;
    };
    // A MovementRes below 3 is viewed as 1, so 2.9 gives 1.0 while 3 stays 3.0. Parsing takes the
    // leading number and ignores what follows: "2.5 m" reads as 2.5, and "0x10" stops at the x and
    // reads as 0, which counts as a number and so does not fall back to 8.0. "nan" does fall back
    // to the default.
    const Case cases[] = {
        {"[Multiuser Options]\nMovementRes=2.9\n", 8.0f, 1.6f, 1.0f},
        {"[Multiuser Options]\nMovementRes=3\n", 8.0f, 1.6f, 3.0f},
        {"[Multiuser Options]\nMovementRes=12.5\n", 8.0f, 1.6f, 12.5f},
        // A number that does not read takes the key's default.
        {"[Multiuser Options]\nMovementSpeed=fast\nWalkHeight=\nMovementRes=x3\n", 8.0f, 1.6f,
         3.0f},
        {"[Multiuser Options]\nMovementSpeed=  2.5 m\nWalkHeight=-1\n", 2.5f, -1.0f, 3.0f},
        {"[Multiuser Options]\nMovementSpeed=0x10\nWalkHeight=nan\nMovementRes=1e3\n", 0.0f, 1.6f,
         1000.0f},
        // Capitals in the file serve both spellings.
        {"[MULTIUSER OPTIONS]\nMovementSpeed=4.25\n", 4.25f, 1.6f, 3.0f},
    };
    for (const Case& c : cases) {
        const OptionValues v = Read(c.file);
        EXPECT_FLOAT_EQ(v.movementSpeed, c.speed) << c.file;
        EXPECT_FLOAT_EQ(v.walkHeight, c.height) << c.file;
        EXPECT_FLOAT_EQ(ViewMovementRes(v.movementRes), c.res) << c.file;
    }
    const OptionValues caps =
        Read("[MULTIUSER OPTIONS]\nGravity=1\nAvatarTextState=0\nDuplex Flag=1\n");
    EXPECT_EQ(caps.gravity, 1);
    // The default here is 1, so a 0 can only have come from the file.
    EXPECT_EQ(caps.avatarTextState, 0);
    EXPECT_EQ(caps.duplex, 1);
    // Draw styles are 16-bit codes; one no viewer knows keeps the default.
    const OptionValues ds =
        Read("[Multiuser Rendering Options]\nStillDrawStyle=9\nInteractiveDrawStyle=65540\n");
    EXPECT_EQ(ds.stillDrawStyle, 9);
    // 65540 is 65536 + 4, so keeping the low 16 bits leaves 4, a style that is accepted.
    EXPECT_EQ(ds.motionDrawStyle, 4);
    EXPECT_EQ(Read("[Multiuser Rendering Options]\nStillDrawStyle=12\n").stillDrawStyle, 0);
    EXPECT_EQ(Read("[Multiuser Rendering Options]\nStillDrawStyle=-1\n").stillDrawStyle, 0);
}

TEST(Options, Volume) {
    struct Case {
        int volume;
        uint32_t word;
    };
    // Volume is clamped to 0..100, multiplied by 655 and placed in both 16-bit halves. At 100 that
    // is 65500, which still fits in one half, so the low channel never carries into the high one.
    const Case cases[] = {{0, 0u},
                          {-5, 0u},
                          {1, 655u | (655u << 16)},
                          {75, 0xBFE5BFE5u},
                          {100, 65500u | (65500u << 16)},
                          {101, 65500u | (65500u << 16)}};
    for (const Case& c : cases) EXPECT_EQ(VolumeWord(c.volume), c.word) << c.volume;
}

TEST(Options, WriteRulesAndRoundTrip) {
    platform::IniFile ini;
    ini.Parse(
        "[Avatar Info]\nName=Ann\n[Multiuser Options]\nAvatar File=old.wrl\nUser Handle=ann\n"
        "Audio Volume=40\n[BookMark List]\nUrlCount=0\n");
    OptionValues v;
    v.proxy = "";  // empty proxy stays present
    v.port = "";
    v.gravity = 1;
    v.movementSpeed = 2.34f;
    v.walkHeight = 0.004f;
    v.movementRes = 12.5f;
    v.avatarFile = "";  // skipped: the file keeps old.wrl
    v.userHandle = "";  // cleared: written empty
    v.server = "";
    v.downloadDir = "/tmp/dl";
    v.duplex = 1;
    WriteOptions(ini, v);
    EXPECT_TRUE(ini.HasKey("Network Options", "Proxy"));
    // The fallback "x" tells a key that is present but empty from one that is missing; a missing
    // key would return "x".
    EXPECT_EQ(ini.GetString("Network Options", "Proxy", "x"), "");
    EXPECT_EQ(ini.GetString("Multiuser Options", "MovementSpeed"), "2.34");
    // 0.004 formats to an empty string, and that empty text is what gets written under the key.
    EXPECT_EQ(ini.GetString("Multiuser Options", "WalkHeight", "x"), "");
    EXPECT_EQ(ini.GetString("Multiuser Options", "Avatar File"), "old.wrl");
    EXPECT_EQ(ini.GetString("Multiuser Options", "User Handle", "x"), "");
    EXPECT_FALSE(ini.HasKey("Multiuser Options", "Server"));
    EXPECT_EQ(ini.GetString("Avatar Info", "Name"), "Ann");
    EXPECT_EQ(ini.GetInt("Multiuser Options", "Audio Volume", 0), 40);

    platform::IniFile back;
    back.Parse(ini.Serialize());
    OptionValues r;
    // The preset shows that an empty key in the file overwrites the value in memory instead of
    // leaving it alone.
    r.userHandle = "in memory";
    ReadOptions(back, r);
    EXPECT_EQ(r.gravity, 1);
    EXPECT_EQ(r.duplex, 1);
    EXPECT_FLOAT_EQ(r.movementSpeed, 2.34f);
    EXPECT_FLOAT_EQ(r.walkHeight, 1.6f);  // the empty text reads as the default
    EXPECT_FLOAT_EQ(r.movementRes, 12.5f);
    EXPECT_EQ(r.userHandle, "");  // the user's clearing is kept
    EXPECT_EQ(r.avatarFile, "old.wrl");
    EXPECT_EQ(r.downloadDir, "/tmp/dl");
    EXPECT_EQ(r.server, kDefaultMediaServer);
    EXPECT_EQ(r.audioVolume, 40);
    // SaveOptions' key order within the multi-user section.
    const auto keys = back.Keys("Multiuser Options");
    // Keys already in the file keep their places at the front, and new ones are appended in the
    // order they are written. Server is absent because its value was empty.
    const std::vector<std::string> want = {
        "Avatar File",   "User Handle", "Audio Volume", "Gravity",      "Collision",
        "MovementSpeed", "WalkHeight",  "MovementRes",  "Download Dir", "Duplex Flag"};
    EXPECT_EQ(keys, want);
}

TEST(Options, NewFileIsPrivate) {
    const testsupport::TempDir dir("tolmen-options");
    const std::string path = dir.Path("TOLMEN.INI");
    platform::IniFile ini(path);
    // Load has to succeed although the new folder holds no such file yet.
    ASSERT_TRUE(ini.Load());
    WriteOptions(ini, OptionValues{});
    ASSERT_TRUE(ini.Save());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
