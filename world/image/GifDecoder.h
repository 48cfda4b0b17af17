// Pieces of the GIF decoder (GifMemoryToRgb in ImageDecode.h is its entry point).
#pragma once

#include <cstddef>
#include <cstdint>

// Byte source over the caller's buffer. A failed read sets the error flag, and every
// later read fails.
struct GifMemoryStream {
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool error;

    int ReadByte();                  // 0..255, or -1
    bool Read(void* dst, size_t n);  // all n bytes or none
    bool Skip(size_t n);             // refused beyond the end
};

// Variable-width codes from the LZW data sub-blocks, least significant bit first.
class CGifCodeReader {
public:
    explicit CGifCodeReader(GifMemoryStream& stream) : stream_(stream) {}
    int ReadCode();  // the next code, or -1 once the sub-blocks have ended
    void SetCodeSize(int bits) { codeSize_ = bits; }
    bool Failed() const { return failed_; }  // the data ended inside the sub-blocks

private:
    GifMemoryStream& stream_;
    const uint8_t* block_ = nullptr;
    size_t blockLeft_ = 0;
    uint32_t bits_ = 0;
    int nbits_ = 0;
    int codeSize_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// The LZW state of one image.
class CGifLzwDecoder {
public:
    static constexpr int kTableSize = 4096;
    static constexpr int kMaxCodeSize = 12;
    static constexpr int kStatusStreamEnd = 2;
    static constexpr int kStatusStreamFailed = 4;
    static constexpr int kStatusBadCode = 16;

    // minCodeSize must be 0..11 (checked by the caller).
    CGifLzwDecoder(GifMemoryStream& stream, int minCodeSize, int rowLength);
    void Start();
    // Decodes up to length pixels into row; returns how many it wrote. Pixels of a string
    // that do not fit begin the next row.
    int DecodeRow(uint8_t* row, int length);
    void Reset();
    int Status() const { return status_; }

private:
    bool FirstAfterClear();
    void Grow();
    uint8_t Expand(int code, uint8_t* end) const;

    CGifCodeReader reader_;
    int status_ = 0;
    int initialCodeSize_ = 0;
    int codeSize_ = 0;
    int clearCode_ = 0;
    int endCode_ = 0;
    int nextFree_ = 0;
    int codeLimit_ = 0;
    int oldCode_ = 0;
    uint8_t first_ = 0;
    bool havePrevious_ = false;
    bool finished_ = false;
    uint16_t prefix_[kTableSize];
    uint8_t suffix_[kTableSize];
    uint16_t length_[kTableSize];
    // A string that did not fit in its row waits here (written backwards from the end).
    uint8_t scratch_[kTableSize + 1];
    const uint8_t* pending_ = nullptr;
    int pendingLen_ = 0;
};

namespace world {

// Row order of interlaced images: 0, 8, 16, ..., 4, 12, ..., 2, 6, ..., 1, 3, ...
struct GifInterlace {
    int row = -8;
    int pass = 0;
    int Next(int height);
};

}  // namespace world

unsigned char* GifDecodeToRgb(GifMemoryStream& stream, int* width, int* height, int flags,
                              int64_t maxBytes);
