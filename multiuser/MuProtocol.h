// The media-server wire format: the opening texts of the two connections, the
// 12-byte frame (CR LF, u32 length, u32 time, u16 type; little-endian) and the body
// of every message type this client builds or reads.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SbRotation;
class CAvatarMessage;

enum MuMessageType : uint16_t {
    MU_AVATAR_INFO = 1,
    MU_AVATAR_LEFT = 2,
    MU_ALL_LEFT = 3,
    MU_LEAVE = 5,
    MU_SERVER_FULL = 6,
    MU_INPUT_READY = 7,
    MU_WORLD_CHANGE = 8,
    MU_OUTPUT_READY = 9,
    MU_TEXT = 11,
    MU_AUDIO = 12,
    MU_MOVE = 13,
    MU_FILE_TEXT = 14,
    MU_FILE_WAVE = 15,
    MU_FILE_MOVIE = 17,
    MU_OFFER_TEXT = 31,
    MU_OFFER_WAVE = 32,
    MU_OFFER_MOVIE = 34,
    MU_REQUEST_TEXT = 41,
    MU_REQUEST_WAVE = 42,
    MU_REQUEST_MOVIE = 44,
    MU_CHUNK_FIRST = 100,
    MU_CHUNK_NEXT = 101,
    MU_CHUNK_LAST = 102,
};

// An addressed type plus this is its broadcast form (13 -> 23).
constexpr uint16_t MU_BROADCAST_OFFSET = 10;

namespace multiuser {

constexpr uint32_t kMuHeaderSize = 12;
// Frames longer than this are taken as a broken stream.
constexpr uint32_t kMuMaxFrameLength = 16u * 1024u * 1024u;
constexpr uint16_t kMuMaxRecipients = 1024;
// Longest string of a received message 1 or of an offer's file name.
constexpr size_t kMuMaxStringLength = 127;
// The opening texts were sized for these buffers (a NUL included); the server
// address must leave room in both.
constexpr size_t kMuGetBufferSize = 128;
constexpr size_t kMuPostBufferSize = 1024;
// The first answer is scanned for a frame start within this many bytes.
constexpr size_t kMuFirstAnswerSize = 1024;
// The fixed avatar file name sent in message 1.
constexpr const char* kMuAvatarFileName = "AVATAR.WRL";
constexpr uint32_t kMuDefaultMovementInterval = 5000;

// --- opening texts ---------------------------------------------------------

// Empty when the server address does not fit the text's buffer.
std::string MuBuildGetText(const std::string& serverAddress);
// The POST text followed by the own id (u16); empty when the address is too long.
std::string MuBuildPostText(const std::string& serverAddress, uint16_t ownId);
// Longest server address both texts take.
size_t MuMaxServerAddressLength();

// --- little-endian fields ---------------------------------------------------

inline uint16_t MuGetU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t MuGetU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Builds one message: header first, body appended, length written by Finish().
class MuWriter {
public:
    MuWriter(uint16_t type, uint32_t time);
    MuWriter& U16(uint16_t v);
    MuWriter& U32(uint32_t v);
    MuWriter& F32(float v);
    MuWriter& Floats(const float* v, size_t n);
    // Text and one NUL.
    MuWriter& Str(const std::string& s);
    MuWriter& Bytes(const void* data, size_t n);
    std::vector<uint8_t> Finish();

private:
    std::vector<uint8_t> m_buf;
};

// Reads the fields of one received message, never past its end. Offsets count
// from the message start (the marker), as the layouts are written.
class MuReader {
public:
    // `timeField` points at offset 6 of a message of `length` bytes.
    MuReader(const uint8_t* timeField, uint32_t length) : m_p(timeField), m_len(length) {}
    bool U16(size_t offset, uint16_t& v) const;
    bool U32(size_t offset, uint32_t& v) const;
    bool Floats(size_t offset, float* v, size_t n) const;
    // A NUL-ended string at offset of at most maxLen characters; `next` gets the
    // offset after the NUL.
    bool Str(size_t offset, size_t maxLen, std::string& s, size_t& next) const;
    // The bytes from offset to the end of the message.
    const uint8_t* Rest(size_t offset, size_t& size) const;

private:
    const uint8_t* m_p;
    uint32_t m_len;
};

// --- rotations ----------------------------------------------------------------

// Rows 0-2, columns 0-2 of the rotation's matrix, row by row.
void MuRotationToWire(const SbRotation& r, float m[9]);
SbRotation MuRotationFromWire(const float m[9]);

// --- outgoing messages ----------------------------------------------------------

// Recipient list as the frame keeps it: list[0] = count N, then N ids.
// Valid when 1 <= N <= 1024 and the list holds listBytes >= 2 + 2N bytes.
bool MuValidRecipients(const uint16_t* list, size_t listBytes);

enum MuProfileField {
    MU_PROFILE_NAME,
    MU_PROFILE_CITY,
    MU_PROFILE_COMPANY,
    MU_PROFILE_FAX,
    MU_PROFILE_HOME_PHONE,
    MU_PROFILE_WORK_PHONE,
    MU_PROFILE_EMAIL,
    MU_PROFILE_STREET,
    MU_PROFILE_STATE,
    MU_PROFILE_ZIPCODE,
    MU_PROFILE_COUNT
};
// Keys of "Avatar Info" in wire order.
extern const char* const kMuProfileKeys[MU_PROFILE_COUNT];

struct MuAvatarInfo {
    std::string handle, worldUrl, ipAddress;
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float position[3] = {0, 0, 0};
    std::array<std::string, MU_PROFILE_COUNT> profile;  // sent as "N/A" when empty
    std::string modelText;
};

// A string as message 1 and message 8 carry it: at most kMuMaxStringLength bytes, cut
// at a whole UTF-8 character (every receiver refuses a message 1 with a longer one).
std::string MuWireString(const std::string& s);

// Every string but the model text goes as MuWireString.
std::vector<uint8_t> MuBuildAvatarInfo(const MuAvatarInfo& info, uint32_t time,
                                       uint16_t type = MU_AVATAR_INFO);
std::vector<uint8_t> MuBuildLeave(uint32_t time);
// The world URL goes as MuWireString.
std::vector<uint8_t> MuBuildWorldChange(const std::string& worldUrl, const float rot[9],
                                        const float pos[3], uint32_t time);
// A request for a user's text, wave or movie: type 41 to 45.
std::vector<uint8_t> MuBuildRequest(uint16_t type, uint16_t ownerId, uint16_t transferId,
                                    uint32_t time);
std::vector<uint8_t> MuBuildMove(uint16_t ownId, const float rot[9], const float pos[3],
                                 uint32_t time);
// Empty when the recipient list is not valid.
std::vector<uint8_t> MuBuildText(const uint16_t* list, size_t listBytes, const std::string& text,
                                 uint32_t time);
std::vector<uint8_t> MuBuildAudio(const uint16_t* list, size_t listBytes, const uint8_t* data,
                                  size_t size, uint32_t time);
// The length of a file message to that many recipients, with a file name of that many
// bytes and that many bytes of data.
inline uint64_t MuFileMessageLength(size_t recipients, size_t nameBytes, uint64_t dataBytes) {
    return kMuHeaderSize + 2 + 2 * uint64_t(recipients) + nameBytes + 1 + dataBytes;
}
// A file message: type 14, 15 or 17.
std::vector<uint8_t> MuBuildFile(uint16_t type, const uint16_t* list, size_t listBytes,
                                 const std::string& path, const uint8_t* data, size_t size,
                                 uint32_t time);

}  // namespace multiuser

// --- incoming messages -------------------------------------------------------------

// Offset of the first message's time field in the first answer, 0 while none is
// found, -1 when the answer is an error text. Looks at the first `n` bytes only.
int FindStreamStart(const uint8_t* b, size_t n);

namespace multiuser {

// Reads a received message (time field at `timeField`, `length` bytes in all)
// into `rec`: time, type and the fields of its type. A message 1 fills the
// record's user (made when missing). False when the message is shorter than its
// type's fixed fields or a string is too long or unended: the record then holds
// the time and type only and the message must be dropped.
bool MuDecodeMessage(const uint8_t* timeField, uint32_t length, CAvatarMessage& rec);

}  // namespace multiuser
