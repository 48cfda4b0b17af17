// The keys of "TOLMEN.INI" that the application's LoadOptions / SaveOptions handle,
// as plain values, so reading and writing them is independent of any window.
// Also the process-wide option globals several pieces share.
#pragma once
#include <cstdint>
#include <string>

namespace platform {
class IniFile;
}

// Sections (matched without regard to case; both spellings of the multi-user
// section name the same one).
constexpr const char* kSectionNetwork = "Network Options";
constexpr const char* kSectionMultiuser = "Multiuser Options";
constexpr const char* kSectionMultiuserAlt = "MultiUser Options";
constexpr const char* kSectionRendering = "Multiuser Rendering Options";

// The media server used when the file names none.
constexpr const char* kDefaultMediaServer = "127.0.0.1";

struct OptionValues {
    std::string proxy;                         // Network Options / Proxy
    std::string port;                          // Network Options / Port
    int duplex = 0;                            // Duplex Flag
    int gravity = 0;                           // Gravity
    int collision = 0;                         // Collision
    int stillDrawStyle = 0;                    // StillDrawStyle (a DrawStyle code, 0..9)
    int motionDrawStyle = 0;                   // InteractiveDrawStyle
    float movementSpeed = 8.0f;                // MovementSpeed
    float walkHeight = 1.6f;                   // WalkHeight
    float movementRes = 3.0f;                  // MovementRes (as in the file; see ViewMovementRes)
    std::string avatarFile;                    // Avatar File
    std::string userHandle;                    // User Handle (default: the handle in memory)
    std::string server = kDefaultMediaServer;  // Server
    std::string downloadDir;                   // Download Dir (default: the cache directory)
    int avatarVisibleState = 1;                // AvatarVisibilityState
    int avatarAudioState = 0;                  // AvatarAudioState
    int avatarTextState = 1;                   // AvatarTextState
    int audioVolume = 75;                      // Audio Volume, 0..100
};

// Reads the keys into v. A key that is missing, or whose text holds no number, keeps
// the value v has on entry (its default). Draw styles outside 0..9 keep theirs too.
void ReadOptions(const platform::IniFile& ini, OptionValues& v);
// Writes the keys SaveOptions owns, in its order: Proxy and Port always, the four
// strings Avatar File, Server and Download Dir only when not empty, User Handle always
// (so clearing it sticks), floats with two decimals.
void WriteOptions(platform::IniFile& ini, const OptionValues& v);
// The same for the keys whose value differs between now and seen (floats compared as
// written), and those the file does not hold yet; a value the file holds that did not
// change is left as it is. Returns how many keys were written.
int WriteChangedOptions(platform::IniFile& ini, const OptionValues& now, const OptionValues& seen);

// The view's movement resolution from the file's value: below 3.0 it is 1.0.
float ViewMovementRes(float fileValue);
// The wave-output volume word for a 0..100 volume (clamped first): n * 655 in both
// 16-bit channels; 0 means "leave the device's volume as it is".
uint32_t VolumeWord(int volume);

// The text of value with a fixed number of decimals: "8.00", "-2.50", "0.05"; empty
// when the value rounds to no digit at all (0.004 with two decimals), "0.00" for 0.
std::string FormatFloat(float value, int decimals);
// C-library text-to-number reading (leading blanks, a decimal number, the rest
// ignored); false when the text starts with no number.
bool ReadFloat(const std::string& text, float& out);

// Process-wide options shared by several pieces.
extern int g_fullDuplex;          // other users' voice may play while Talk records
extern int g_avatarVisibleState;  // switches a newly arrived user takes
extern int g_avatarAudioState;
extern int g_avatarTextState;
