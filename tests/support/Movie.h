// A movie file for tests, made by GStreamer's own tool: colour bars at 160 × 120, ten
// frames a second, as motion JPEG in AVI.
#pragma once

#include <cstdlib>
#include <string>

namespace testsupport {

struct MovieSpec {
    int frames = 30;
    bool scrolling = true;   // the bars move 8 pixels a frame
    bool withSound = false;  // a 440 Hz tone beside the pictures
};

// Writes the movie to path; false when the tool failed.
inline bool MakeMovie(const std::string& path, const MovieSpec& spec = {}) {
    std::string cmd = "gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(spec.frames) +
                      " pattern=smpte" + (spec.scrolling ? " horizontal-speed=8" : "") +
                      " ! video/x-raw,width=160,height=120,framerate=10/1 ! jpegenc ! avimux "
                      "name=mux ! filesink location='" +
                      path + "'";
    if (spec.withSound)
        cmd += " audiotestsrc num-buffers=" + std::to_string(spec.frames * 2) +
               " samplesperbuffer=1103 freq=440 ! audio/x-raw,format=S16LE,rate=22050,channels=1 "
               "! mux.";
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace testsupport
