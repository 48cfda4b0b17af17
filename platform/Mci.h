// Media devices: a sound file or a movie opened by name, played, stopped and closed by
// device id, with an end notice posted to a window. Our stand-in for the classic media
// control interface, on GStreamer's playbin. A device's sound is decoded by GStreamer and
// played through the wave layer (platform/Wave.h), so it goes to the device the audio
// setting names, at the software volume; a movie is drawn by an X image sink into the
// window it is given (the video overlay), scaled to the destination rectangle.
//
// Only a regular file that starts with a RIFF header of its kind is opened: "WAVE" for a
// sound, "AVI " for a movie. Everything here runs on the UI thread; GStreamer's threads
// only hand work over to it.
#pragma once
#include <wx/event.h>

#include <cstdint>
#include <string>

class wxWindow;

namespace platform {

// A device id; 0 is none. Ids are never reused within a process, so a late notice of a
// closed device never matches a newer one.
using MciDeviceId = unsigned;

enum class MciKind { Sound, Movie };

// Results. Their texts come from MciErrorText.
enum : unsigned {
    MCI_OK = 0,
    MCIERR_INVALID_DEVICE_ID = 1,
    MCIERR_FILE_NOT_FOUND = 2,
    MCIERR_INVALID_FILE = 3,     // not a RIFF file of the device's kind
    MCIERR_CANNOT_PLAY = 4,      // GStreamer could not decode it
    MCIERR_NO_MEDIA_SYSTEM = 5,  // GStreamer or one of its elements is missing
    MCIERR_NO_WINDOW = 6,        // a movie needs a realised X window
    MCIERR_UNSUPPORTED = 7,      // e.g. a window or rectangle for a sound
    MCIERR_TIMEOUT = 8,          // the file did not open within the wait
};

// The text of a result, for message boxes (the one place these texts live).
std::string MciErrorText(unsigned error);

// Notice codes (wxCommandEvent::GetInt of EVT_MCI_NOTIFY).
enum : int {
    MCI_NOTIFY_SUCCESSFUL = 1,  // played to its end
    MCI_NOTIFY_SUPERSEDED = 2,  // a newer play with a notice replaced this one
    MCI_NOTIFY_ABORTED = 4,     // stopped or closed before the end
    MCI_NOTIFY_FAILURE = 8,     // a decoding or device error ended it
};
// The classic message number of the notice, for code that names it.
constexpr unsigned MM_MCINOTIFY = 953;

// Posted to the notify window of a play: GetInt() is the notice code, GetExtraLong() the
// device id.
wxDECLARE_EVENT(EVT_MCI_NOTIFY, wxCommandEvent);

// Opens the file (waits until it is ready to play). A movie is drawn in `window` (its
// first frame shows once it opens); a sound takes no window.
unsigned MciOpen(const std::string& file, MciKind kind, wxWindow* window, MciDeviceId* id);
// Plays from the current position (from the start once it has played to its end). With a
// notify window (or any event handler) the end, or the interruption, of this play is posted there.
// A repeating play starts again at the end and never ends by itself.
unsigned MciPlay(MciDeviceId id, wxEvtHandler* notify, bool repeat = false);
// Pauses where it is.
unsigned MciStop(MciDeviceId id);
// Stops and frees the device; the id is dead afterwards.
unsigned MciClose(MciDeviceId id);

// Movies: the window drawn in, the natural size, the destination rectangle in the window
// (the picture is scaled to its size and centred in the window), and a repaint of the
// current frame.
unsigned MciWindow(MciDeviceId id, wxWindow* window);
unsigned MciWhereSource(MciDeviceId id, int* width, int* height);
unsigned MciPutDestination(MciDeviceId id, int x, int y, int width, int height);
unsigned MciUpdate(MciDeviceId id);

// State, for status displays and tests.
struct MciStatus {
    bool playing = false;  // a play is under way (not paused, not ended)
    bool ended = false;    // the last play reached the end
    int64_t positionMs = -1;
    int64_t durationMs = -1;
    int destWidth = 0, destHeight = 0;  // size the picture is scaled to (movies)
};
unsigned MciGetStatus(MciDeviceId id, MciStatus* status);
// How many devices are open (tests).
int MciOpenDevices();

}  // namespace platform
