// Walking into a wall with the sound effects on, in a TolmenStart frame, pressed for real
// (XTest): the bump sound ("boinklo.wav" of the install folder) plays. There is no sound
// card: the host runs with TOLMEN_AUDIO_DEVICE=capture:FILE, and FILE gets what it plays.
#pragma once

#include "support/XDisplay.h"

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

namespace hosttest {

// A world whose camera looks at a wall 4 m ahead, with collisions on.
inline std::string WallWorld() {
    return "#VRML V1.0 ascii\nSeparator {\n"
           "DEF Collision Info { string \"ON\" }\n"
           "PerspectiveCamera { position 0 1.6 0 farDistance 100 }\n"
           "DirectionalLight {}\n"
           "Separator { Translation { translation 0 1.6 -4.2 } Cube { width 3 height 2 "
           "depth 0.4 } }\n}\n";
}

// The PCM samples of a canonical WAV file (what follows its "data" chunk header).
inline std::string WavData(const std::string& wav) {
    const size_t at = wav.find("data");
    return at == std::string::npos || at + 8 > wav.size() ? std::string() : wav.substr(at + 8);
}

inline off_t SizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// In the frame (viewable, its world in): a first click, on the sky (it picks nothing, so
// nothing moves), makes the view the frame's active view: its commands are on. Then
// View > Sound Effects from the keyboard, and a press in the middle of the view moved up:
// the walk goes forward, into the wall. The button is held until heard() (30 s at most),
// then let go; the answer is whether it was heard.
inline bool WalkIntoTheWall(const xtest::Display& d, Window frame,
                            const std::function<bool()>& heard) {
    int x = 0, y = 0, w = 0, h = 0;
    d.Rect(frame, x, y, w, h);
    const int cx = x + w / 2, cy = y + h / 2;
    d.MoveTo(cx - w / 3, cy - h / 4);
    d.Button(true);
    d.Button(false);
    xtest::Display::Pause(500);
    d.Key(XK_v, true);
    xtest::Display::Pause(300);
    d.Key(XK_e);  // Sound &Effects: the item's own letter chooses it
    xtest::Display::Pause(300);
    d.MoveTo(cx, cy);
    xtest::Display::Pause(100);
    d.Button(true);
    for (int dy = 5; dy <= 40; dy += 5) {
        xtest::Display::Pause(30);
        d.MoveTo(cx, cy - dy);
    }
    const bool done = xtest::Display::WaitFor(heard, 30000);
    d.Button(false);
    return done;
}

// How many of the first `bytes` bytes' 16-bit samples of played differ from the sound's
// own at the volume (0..0xFFFF on each channel) the options give.
inline int SamplesOff(const std::string& played, const std::string& pcm, int32_t volume,
                      size_t bytes) {
    int wrong = 0;
    for (size_t i = 0; i + 1 < bytes && i + 1 < played.size() && i + 1 < pcm.size(); i += 2) {
        const int32_t s = int16_t(uint8_t(pcm[i]) | uint8_t(pcm[i + 1]) << 8);
        const int32_t g = int16_t(uint8_t(played[i]) | uint8_t(played[i + 1]) << 8);
        wrong += g != s * volume / 0xFFFF;
    }
    return wrong;
}

}  // namespace hosttest
