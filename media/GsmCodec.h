// GSM 06.10 codec wrapper for 8-bit voice blocks (libgsm underneath, WAV49 packing
// off). On top of the plain codec it adds a silence detector that turns quiet
// frames into a single byte, a half-rate mode that codes every second sample and
// interpolates on output, and an end frame carrying a short tail of silence.
//
// Frames on the wire: 0 + 33 GSM bytes (34), 1 (silence, one byte), 2 + i16 count
// little-endian (end: count bytes of silence, then the decoder refuses more).
#pragma once
#include <cstdint>

struct gsm_state;

enum GsmCodecType : int32_t { kGsmEncoder = 1, kGsmDecoder = 2 };

// Last-error codes.
enum GsmCodecError : int32_t {
    kGsmErrNone = 0,
    kGsmErrDecode = -2,     // libgsm refused a frame
    kGsmErrFrameType = -3,  // first byte not 0, 1 or 2
    kGsmErrEnded = -4,      // call after an end frame
    kGsmErrParam = -5,      // mode or sensitivity out of range
    kGsmErrNotSetUp = -7,   // not set up / bad frame size
    kGsmErrWrongType = -8,  // encoder call on a decoder or the reverse
    kGsmErrEndCount = -9,   // end frame count negative or above the frame size
    kGsmErrNoInput = -10,   // decode with nothing to read
};

struct GsmCodec {
    gsm_state* gsm = nullptr;
    int16_t samples[160] = {};
    int16_t lastSample = 0;  // decoder: last output byte value (128 after silence)
    int32_t mode = 0;        // 0: 160-byte frames; 1: 320-byte frames, every 2nd coded
    int32_t frameSize = 160;
    int32_t sensitivity = 0;  // as stored: 1..7 are raised to 8
    int32_t threshold = 0;    // adaptive silence threshold; only ever decreases
    int32_t lastError = 0;
    int32_t ended = 0;
    int32_t encoderReady = 0;
    int32_t decoderReady = 0;
    int32_t type = 0;
};

// Type 1 (encoder) or 2 (decoder); nullptr for any other type or when out of memory.
GsmCodec* GsmCodecCreate(int32_t type);
// Frees the codec; 1 (0 for nullptr).
int32_t GsmCodecDestroy(GsmCodec* codec);
// The frame size in bytes when the codec is set up for its type; 0 (error -7) otherwise.
int32_t GsmCodecFrameSize(GsmCodec* codec);
// Encoder set-up: mode 0 or 1, sensitivity 0..30. 1, or 0 with the last error set.
int32_t GsmCodecSetEncoder(GsmCodec* codec, int32_t mode, int32_t sensitivity);
// Decoder set-up: mode 0 or 1. 1, or 0 with the last error set.
int32_t GsmCodecSetDecoder(GsmCodec* codec, int32_t mode);
// Encodes one frame of frame-size bytes (an input byte 0 is rewritten as 1). Writes at
// most 34 bytes. Returns 1 (silence), 34 (GSM frame) or -1.
int32_t GsmCodecEncode(GsmCodec* codec, uint8_t* input, uint8_t* output);
// Decodes one frame from at most `available` bytes into output, which must have room
// for frame-size bytes. Returns the bytes consumed (34, 1 or 3), 0 when more input is
// needed, -1 or -2 on error. *count gets the end frame's count (0 for other frames).
int32_t GsmCodecDecode(GsmCodec* codec, int32_t available, const uint8_t* input, uint8_t* output,
                       int32_t* count);
