/*
 * Turns multi-user messages into bytes and back. Outgoing, each builder creates a MuWriter, which
 * lays down the 12-byte header, appends the body fields in wire order and takes the finished bytes
 * from Finish(). Incoming, FindStreamStart locates the first frame in the server's first answer,
 * and MuDecodeMessage reads a message through a bounds-checked MuReader into a CAvatarMessage,
 * choosing the layout by type. The field order is written out separately for building and for
 * decoding, and some received layouts differ from the sent ones, so a layout change must be
 * checked on both sides.
 */
#include "multiuser/MuProtocol.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <Inventor/SbMatrix.h>
#include <Inventor/SbRotation.h>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "platform/Text.h"

namespace {
// Follows the address directly, so it supplies the slash that starts the path and ends with the
// blank line that closes an HTTP header.
const char* const kGetTail =
    "/ HTTP/1.0\r\n"
    "Proxy-Connection:Keep-Alive\r\n"
    "User-Agent:Tolmen/2.0\r\n"
    "Accept:*.*\r\n\r\n";
// The date, type and length lines are fixed: proxies and the server expect them.
const char* const kPostTail =
    "/ HTTP/1.0\r\n"
    "HTTP/1.0 200 Document follows\t\r\n"
    "Proxy-Connection:Keep-Alive\r\n"
    "Date: Mon, 27 May 1996 18:10:57 GMT \r\n"
    "Content-type: x-world/x-vrml \r\n"
    "Last-modified: Tue, 02 Apr 1996 22:19:07 GMT \r\n"
    "Content-length: 444338055\t\r\n\r\n";

// Called with an empty address it yields just the fixed part, which MuMaxServerAddressLength
// measures; PostText is used the same way.
std::string GetText(const std::string& addr) {
    return "GET http://" + addr + kGetTail;
}
std::string PostText(const std::string& addr) {
    return "POST http://" + addr + kPostTail;
}
}  // namespace

// The order must match MuProfileField, whose values index this table. Message 1 carries the
// profile values by position, without their keys.
const char* const multiuser::kMuProfileKeys[multiuser::MU_PROFILE_COUNT] = {
    "Name",       "City",          "Company",        "Fax No.", "Home Phone",
    "Work Phone", "Email Address", "Street Address", "State",   "ZipCode"};

std::string multiuser::MuBuildGetText(const std::string& serverAddress) {
    std::string t = GetText(serverAddress);
    if (t.size() + 1 > multiuser::kMuGetBufferSize) return {};
    return t;
}

// The two id bytes are raw and may be zero, so the result must be sent by its size(), not as a C
// string. The length check counts them and one NUL.
std::string multiuser::MuBuildPostText(const std::string& serverAddress, uint16_t ownId) {
    std::string t = PostText(serverAddress);
    if (t.size() + 2 + 1 > multiuser::kMuPostBufferSize) return {};
    t.push_back(char(ownId & 0xff));
    t.push_back(char(ownId >> 8));
    return t;
}

// The GET text sets the limit: its fixed part is 89 bytes, so 128 - 1 - 89 leaves 38 for the
// address, far less than the POST buffer does. The subtractions are unsigned, so a fixed text that
// outgrew its buffer would wrap to a huge limit.
size_t multiuser::MuMaxServerAddressLength() {
    size_t get = multiuser::kMuGetBufferSize - 1 - GetText("").size();
    size_t post = multiuser::kMuPostBufferSize - 3 - PostText("").size();
    return std::min(get, post);
}

// --- writer -------------------------------------------------------------------

multiuser::MuWriter::MuWriter(uint16_t type, uint32_t time) {
    m_buf.reserve(64);
    m_buf.push_back('\r');
    m_buf.push_back('\n');
    // Holds the place of the length at bytes 2 to 5, which Finish() fills in. The time then falls
    // at offset 6 and the type at 10, where the reader looks for them.
    U32(0);
    U32(time);
    U16(type);
}

multiuser::MuWriter& multiuser::MuWriter::U16(uint16_t v) {
    m_buf.push_back(uint8_t(v));
    m_buf.push_back(uint8_t(v >> 8));
    return *this;
}

multiuser::MuWriter& multiuser::MuWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_buf.push_back(uint8_t(v >> (8 * i)));
    return *this;
}

multiuser::MuWriter& multiuser::MuWriter::F32(float v) {
    uint32_t u;
    static_assert(sizeof u == sizeof v, "f32");
    std::memcpy(&u, &v, sizeof u);
    return U32(u);
}

multiuser::MuWriter& multiuser::MuWriter::Floats(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i) F32(v[i]);
    return *this;
}

multiuser::MuWriter& multiuser::MuWriter::Str(const std::string& s) {
    // A string ends at its first NUL on the wire whatever it holds.
    m_buf.insert(m_buf.end(), s.c_str(), s.c_str() + std::strlen(s.c_str()));
    m_buf.push_back(0);
    return *this;
}

multiuser::MuWriter& multiuser::MuWriter::Bytes(const void* data, size_t n) {
    // With a size of zero the pointer is not touched, so an empty payload may come with null data.
    if (n)
        m_buf.insert(m_buf.end(), static_cast<const uint8_t*>(data),
                     static_cast<const uint8_t*>(data) + n);
    return *this;
}

// The length counts the whole message, header included: a leave message has no body and carries
// 12. The buffer is moved out, so a writer gives one message and is not used again.
std::vector<uint8_t> multiuser::MuWriter::Finish() {
    uint32_t len = uint32_t(m_buf.size());
    for (int i = 0; i < 4; ++i) m_buf[2 + i] = uint8_t(len >> (8 * i));
    return std::move(m_buf);
}

// --- reader -------------------------------------------------------------------

bool multiuser::MuReader::U16(size_t offset, uint16_t& v) const {
    // Offsets count from the marker but m_p points at offset 6, so anything lower lies before the
    // memory given to the reader. In a 14-byte message a u16 at 12 just fits (12 + 2 = 14), while
    // one at 13 is refused.
    if (offset < 6 || offset + 2 > m_len) return false;
    v = multiuser::MuGetU16(m_p + offset - 6);
    return true;
}

bool multiuser::MuReader::U32(size_t offset, uint32_t& v) const {
    if (offset < 6 || offset + 4 > m_len) return false;
    v = multiuser::MuGetU32(m_p + offset - 6);
    return true;
}

bool multiuser::MuReader::Floats(size_t offset, float* v, size_t n) const {
    if (offset < 6 || offset + 4 * n > m_len) return false;
    for (size_t i = 0; i < n; ++i) {
        // The bits are put together from little-endian bytes and then copied into the float, so
        // neither the host's byte order nor the alignment of the source matters.
        uint32_t u = multiuser::MuGetU32(m_p + offset - 6 + 4 * i);
        std::memcpy(&v[i], &u, sizeof u);
    }
    return true;
}

bool multiuser::MuReader::Str(size_t offset, size_t maxLen, std::string& s, size_t& next) const {
    if (offset < 6 || offset >= m_len) return false;
    const uint8_t* p = m_p + offset - 6;
    size_t avail = m_len - offset;
    // The search covers one byte more than maxLen to leave room for the NUL: with 127, a string of
    // 127 characters passes and one of 128 is refused. It also stops at the message end, so an
    // unended string fails.
    const void* nul = std::memchr(p, 0, std::min(avail, maxLen + 1));
    if (!nul) return false;
    size_t n = static_cast<const uint8_t*>(nul) - p;
    s.assign(reinterpret_cast<const char*>(p), n);
    // Set only on success. It may equal the message length, in which case the next read fails its
    // own check. Callers pass one variable as both offset and next, which works because the offset
    // is taken by value.
    next = offset + n + 1;
    return true;
}

const uint8_t* multiuser::MuReader::Rest(size_t offset, size_t& size) const {
    // An offset exactly at the end is a message with no payload: null and size 0, which TextFrom
    // and DataFrom treat as empty rather than as an error.
    if (offset < 6 || offset >= m_len) {
        size = 0;
        return nullptr;
    }
    size = m_len - offset;
    return m_p + offset - 6;
}

// --- rotations ------------------------------------------------------------------

void multiuser::MuRotationToWire(const SbRotation& r, float m[9]) {
    SbMatrix mat;
    r.getValue(mat);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) m[row * 3 + col] = mat[row][col];
}

SbRotation multiuser::MuRotationFromWire(const float m[9]) {
    // The nine values fill the upper 3x3 part, and the fourth row and column are those of the
    // identity, so no translation or scale gets in.
    SbMatrix mat(m[0], m[1], m[2], 0, m[3], m[4], m[5], 0, m[6], m[7], m[8], 0, 0, 0, 0, 1);
    SbRotation r;
    r.setValue(mat);
    return r;
}

// --- outgoing -------------------------------------------------------------------

bool multiuser::MuValidRecipients(const uint16_t* list, size_t listBytes) {
    // The size is checked before list[0] is read. After that a count of 3 needs 2 + 2 * 3 = 8
    // bytes.
    if (!list || listBytes < 2) return false;
    uint16_t n = list[0];
    return n >= 1 && n <= multiuser::kMuMaxRecipients && listBytes >= 2u + 2u * n;
}

namespace {
// Trusts the count in list[0], so callers check MuValidRecipients first. The cap of 1024 also
// keeps the 16-bit index from wrapping, which a count of 65535 would cause.
void WriteRecipients(multiuser::MuWriter& w, const uint16_t* list) {
    w.U16(list[0]);
    for (uint16_t i = 1; i <= list[0]; ++i) w.U16(list[i]);
}
}  // namespace

std::string multiuser::MuWireString(const std::string& s) {
    return platform::CutUtf8(s, kMuMaxStringLength);
}

// The strings start right after the header, at offset 12. A received message 1 has a user id there
// and its strings start at 14, so DecodeAvatarInfo does not read this output as it stands.
std::vector<uint8_t> multiuser::MuBuildAvatarInfo(const multiuser::MuAvatarInfo& info,
                                                  uint32_t time, uint16_t type) {
    multiuser::MuWriter w(type, time);
    w.Str(MuWireString(info.handle))
        .Str(multiuser::kMuAvatarFileName)
        .Str(MuWireString(info.worldUrl))
        .Str(MuWireString(info.ipAddress));
    w.Floats(info.rotation, 9).Floats(info.position, 3);
    for (const std::string& s : info.profile) w.Str(s.empty() ? "N/A" : MuWireString(s));
    // Goes last and uncut: the decoder takes it from the end of the profile onwards, so it needs
    // no length limit of its own.
    w.Str(info.modelText);
    return w.Finish();
}

std::vector<uint8_t> multiuser::MuBuildLeave(uint32_t time) {
    return multiuser::MuWriter(MU_LEAVE, time).Finish();
}

std::vector<uint8_t> multiuser::MuBuildWorldChange(const std::string& worldUrl, const float rot[9],
                                                   const float pos[3], uint32_t time) {
    multiuser::MuWriter w(MU_WORLD_CHANGE, time);
    w.Str(MuWireString(worldUrl)).Floats(rot, 9).Floats(pos, 3);
    return w.Finish();
}

std::vector<uint8_t> multiuser::MuBuildRequest(uint16_t type, uint16_t ownerId, uint16_t transferId,
                                               uint32_t time) {
    multiuser::MuWriter w(type, time);
    // Owner first, then transfer. The received pieces (100 to 102) carry their two ids the other
    // way round.
    w.U16(ownerId).U16(transferId);
    return w.Finish();
}

std::vector<uint8_t> multiuser::MuBuildMove(uint16_t ownId, const float rot[9], const float pos[3],
                                            uint32_t time) {
    // Sent in the broadcast form, 13 + 10 = 23, so the own id stands where an addressed message
    // would have its recipient list.
    multiuser::MuWriter w(MU_MOVE + MU_BROADCAST_OFFSET, time);
    w.U16(ownId).Floats(rot, 9).Floats(pos, 3);
    return w.Finish();
}

std::vector<uint8_t> multiuser::MuBuildText(const uint16_t* list, size_t listBytes,
                                            const std::string& text, uint32_t time) {
    // An empty vector means there is nothing to send; a built message has at least its 12 header
    // bytes, so the two cannot be confused.
    if (!multiuser::MuValidRecipients(list, listBytes)) return {};
    multiuser::MuWriter w(MU_TEXT, time);
    WriteRecipients(w, list);
    w.Str(text);
    return w.Finish();
}

std::vector<uint8_t> multiuser::MuBuildAudio(const uint16_t* list, size_t listBytes,
                                             const uint8_t* data, size_t size, uint32_t time) {
    if (!multiuser::MuValidRecipients(list, listBytes)) return {};
    multiuser::MuWriter w(MU_AUDIO, time);
    WriteRecipients(w, list);
    w.Bytes(data, size);
    return w.Finish();
}

std::vector<uint8_t> multiuser::MuBuildFile(uint16_t type, const uint16_t* list, size_t listBytes,
                                            const std::string& path, const uint8_t* data,
                                            size_t size, uint32_t time) {
    if (!multiuser::MuValidRecipients(list, listBytes)) return {};
    multiuser::MuWriter w(type, time);
    WriteRecipients(w, list);
    // The NUL after the name marks where the data starts. Two recipients, a 5-byte name and 100
    // bytes of data give 12 + 2 + 4 + 6 + 100 = 124, the figure MuFileMessageLength computes; keep
    // the two in step.
    w.Str(path);
    w.Bytes(data, size);
    return w.Finish();
}

// --- incoming -------------------------------------------------------------------

int FindStreamStart(const uint8_t* b, size_t n) {
    // An answer that is exactly one 14-byte message is accepted here, because the scan below asks
    // for 16 bytes from the marker before it takes a ready message.
    if (n == 14 && multiuser::MuGetU32(b + 2) == 14) {
        uint16_t t = multiuser::MuGetU16(b + 10);
        if (t == MU_INPUT_READY || t == MU_SERVER_FULL) return 6;
    }
    if (n < multiuser::kMuHeaderSize) return 0;
    for (size_t i = 0; i + multiuser::kMuHeaderSize <= n; ++i) {
        if (b[i] != '\r' || b[i + 1] != '\n') continue;
        uint16_t t = multiuser::MuGetU16(b + i + 10);
        // CR LF also ends ordinary header lines, so a marker counts only when the type ten bytes
        // on is one of the two expected first messages.
        if (t != MU_INPUT_READY && t != MU_SERVER_FULL) continue;
        // The result points at the time field, as MuDecodeMessage wants it. With the marker at 40
        // it is 46, given once 56 bytes are here; until then the scan goes on and may end in 0.
        if (i + 16 <= n) return int(i + 6);
        // A refusal has no body: once its 12 bytes are all here, it is complete.
        if (t == MU_SERVER_FULL && multiuser::MuGetU32(b + i + 2) == multiuser::kMuHeaderSize)
            return int(i + 6);
    }
    if (n < 16) return 0;
    size_t len = 0;
    while (len < n && b[len] != 0) ++len;
    std::string text(reinterpret_cast<const char*>(b), len);
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text.find("error") != std::string::npos ? -1 : 0;
}

namespace {
// Bytes from offset to the end as text, ending at the first NUL.
std::string TextFrom(const multiuser::MuReader& r, size_t offset) {
    size_t size = 0;
    const uint8_t* p = r.Rest(offset, size);
    if (!p) return {};
    // The closing NUL is optional here, unlike in MuReader::Str: without one the text runs to the
    // end of the message.
    const void* nul = std::memchr(p, 0, size);
    if (nul) size = static_cast<const uint8_t*>(nul) - p;
    return std::string(reinterpret_cast<const char*>(p), size);
}

void DataFrom(const multiuser::MuReader& r, size_t offset, CAvatarMessage& rec) {
    size_t size = 0;
    const uint8_t* p = r.Rest(offset, size);
    if (!p || size == 0) {
        rec.ReleaseData();
        return;
    }
    // The payload is copied into a block whose ownership passes to the record, so it does not
    // depend on the receive buffer.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
    std::memcpy(block.get(), p, size);
    rec.SetData(std::move(block), uint32_t(size));
}

// Everything with a fixed place or a length limit is read into locals first, so a message that
// fails halfway leaves the record's user as it was.
bool DecodeAvatarInfo(const multiuser::MuReader& r, CAvatarMessage& rec) {
    uint16_t id;
    if (!r.U16(12, id)) return false;
    std::string s[4];
    size_t off = 14;
    for (auto& str : s)
        if (!r.Str(off, multiuser::kMuMaxStringLength, str, off)) return false;
    float rot[9], pos[3];
    if (!r.Floats(off, rot, 9) || !r.Floats(off + 36, pos, 3)) return false;
    // Nine rotation floats take 36 bytes and three position floats 12. With four empty strings the
    // rotation starts at 18, the position at 54 and the profile at 66.
    off += 48;
    std::array<std::string, multiuser::MU_PROFILE_COUNT> profile;
    for (auto& str : profile)
        if (!r.Str(off, multiuser::kMuMaxStringLength, str, off)) return false;
    rec.m_nUserId = id;
    rec.m_strText = TextFrom(r, off);
    // An avatar already in the record is reused, so Reset() must come before the new values are
    // filled in.
    if (!rec.m_pAvatar) rec.m_pAvatar.reset(new CAvatar);
    CAvatar& a = *rec.m_pAvatar;
    a.Reset();
    a.m_nId = id;
    a.m_strHandle = s[0];
    a.m_strFile = s[1];
    a.m_strWorldUrl = s[2];
    a.m_strIpAddress = s[3];
    std::memcpy(a.m_wireMatrix, rot, sizeof rot);
    std::memcpy(a.m_wirePosition, pos, sizeof pos);
    a.m_profile = profile;
    return true;
}
}  // namespace

bool multiuser::MuDecodeMessage(const uint8_t* timeField, uint32_t length, CAvatarMessage& rec) {
    multiuser::MuReader r(timeField, length);
    uint16_t type = 0;
    // Both are read before the type is looked at, so a message too short for its 12-byte header is
    // refused whatever it is.
    if (!r.U32(6, rec.m_sendTime) || !r.U16(10, type)) return false;
    rec.m_nType = type;
    switch (type) {
        case MU_AVATAR_INFO:
            return DecodeAvatarInfo(r, rec);
        case MU_AVATAR_LEFT:
            // Note where the id goes: a departure fills m_nSenderId, while the ready message and
            // message 1 fill m_nUserId.
            return r.U16(12, rec.m_nSenderId);
        case MU_INPUT_READY:
            return r.U16(12, rec.m_nUserId);
        case MU_TEXT:
        case MU_TEXT + MU_BROADCAST_OFFSET:
            if (!r.U16(12, rec.m_nSenderId)) return false;
            rec.m_strText = TextFrom(r, 14);
            return true;
        case MU_AUDIO:
        case MU_AUDIO + MU_BROADCAST_OFFSET:
            if (!r.U16(12, rec.m_nSenderId)) return false;
            DataFrom(r, 14, rec);
            return true;
        case MU_MOVE:
        case MU_MOVE + MU_BROADCAST_OFFSET:
            // The rotation takes bytes 14 to 49 and the position 50 to 61, so a move needs at
            // least 62 bytes. The raw wire values stay in the record beside the target pose made
            // from them.
            if (!r.U16(12, rec.m_nSenderId) || !r.Floats(14, rec.m_wireMatrix, 9) ||
                !r.Floats(50, rec.m_wirePosition, 3))
                return false;
            rec.m_targetPosition.setValue(rec.m_wirePosition[0], rec.m_wirePosition[1],
                                          rec.m_wirePosition[2]);
            rec.m_targetRotation.setValue(multiuser::MuRotationFromWire(rec.m_wireMatrix));
            return true;
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
            if (!r.U16(12, rec.m_nSenderId) || !r.U16(14, rec.m_nTransferId)) return false;
            // No file name comes with the data, so the transfer id is what ties it to an earlier
            // offer. An empty file is accepted.
            DataFrom(r, 16, rec);
            return true;
        case 31:
        case 32:
        case 33:
        case 34:
        case 35: {
            if (!r.U16(12, rec.m_nSenderId) || !r.U16(14, rec.m_nTransferId)) return false;
            size_t next;
            // The name must end in a NUL within the limit or the whole offer is refused. Whatever
            // follows it is ignored.
            return r.Str(16, multiuser::kMuMaxStringLength, rec.m_strFileName, next);
        }
        case MU_CHUNK_FIRST:
        case MU_CHUNK_NEXT:
        case MU_CHUNK_LAST:
            // The transfer id comes first here and the sender second, the reverse of types 14 to
            // 18 and 31 to 35.
            if (!r.U16(12, rec.m_nTransferId) || !r.U16(14, rec.m_nSenderId)) return false;
            DataFrom(r, 16, rec);
            return true;
        default:
            // Succeeds with just the time and type set, so an unknown type is not reported as a
            // broken message. Types 3, 6 and 9 also end up here.
            return true;  // read no further
    }
}
