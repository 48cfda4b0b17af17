// Media devices on GStreamer (see Mci.h). Each device is one playbin. Its audio sink is
// an app sink in a bin that converts to 16-bit PCM; the UI thread pulls the samples and
// writes them to a wave-layer output device, keeping a quarter second in flight, so the
// wave device's pace drives the decoding. Its video sink (movies) is an X image sink
// drawing into the X window of the wx window it is given, behind a scaler whose output
// size is the destination rectangle's.
//
// GStreamer's threads touch no device: the bus and the app sink only post the device id
// to the UI thread, which looks the device up (a closed one is gone, and its late work
// is dropped).
#include "platform/Mci.h"

#include <fcntl.h>
#include <gdk/gdkx.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/videooverlay.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Ui.h"
#include "platform/Wave.h"

namespace platform {

wxDEFINE_EVENT(EVT_MCI_NOTIFY, wxCommandEvent);

std::string MciErrorText(unsigned error) {
    switch (error) {
        case MCI_OK:
            return "The command completed.";
        case MCIERR_INVALID_DEVICE_ID:
            return "No media device is open under this id.";
        case MCIERR_FILE_NOT_FOUND:
            return "The file was not found or cannot be read.";
        case MCIERR_INVALID_FILE:
            return "The file is not a sound (RIFF WAVE) or movie (RIFF AVI) file that this "
                   "device plays.";
        case MCIERR_CANNOT_PLAY:
            return "The file cannot be played: it is damaged or uses a format for which no "
                   "decoder is installed.";
        case MCIERR_NO_MEDIA_SYSTEM:
            return "The media system (GStreamer and its base and X plug-ins) is not installed "
                   "or cannot start.";
        case MCIERR_NO_WINDOW:
            return "The movie has no window on the X display to be shown in.";
        case MCIERR_UNSUPPORTED:
            return "The device does not support this command.";
        case MCIERR_TIMEOUT:
            return "The file did not open in time.";
        default:
            return "Unknown media error.";
    }
}

namespace {

// playbin's "flags": video 1, audio 2, and the native formats (0x20, 0x40), which keep
// playbin from adding converters of its own before our sinks: its scaler keeps the
// picture's aspect with borders, and ours stretches it as the destination asks.
constexpr unsigned kPlayVideo = 0x1, kPlayAudio = 0x2, kNativeAudio = 0x20, kNativeVideo = 0x40;
// Bytes of sound kept queued on the wave device: a quarter second.
constexpr unsigned kInFlightDivisor = 4;
constexpr GstClockTime kOpenWait = 10 * GST_SECOND;

// What the bus handler knows of its device, shared with GStreamer's threads.
struct BusLink {
    MciDeviceId id;
    std::atomic<guintptr> window{0};
};

struct Block {
    std::vector<uint8_t> bytes;
    WaveHeader header;
};

struct Device {
    MciDeviceId id = 0;
    MciKind kind = MciKind::Sound;
    GstElement* pipeline = nullptr;
    GstElement* appSink = nullptr;     // referenced
    GstElement* videoSink = nullptr;   // referenced (movies)
    GstElement* sizeFilter = nullptr;  // referenced (movies)
    wxWeakRef<wxEvtHandler> notify;
    wxWeakRef<wxWindow> window;  // drawn in (movies)
    BusLink* link = nullptr;     // owned by the bus
    bool playing = false;
    bool repeat = false;
    bool ended = false;
    bool busEos = false;
    int sourceWidth = 0, sourceHeight = 0;
    int destWidth = 0, destHeight = 0;

    // The wave feed.
    WaveTarget target = 0;
    WaveHandle wave = 0;
    WaveFormat format{};
    bool waveFailed = false;  // no output device: samples are taken and dropped
    std::list<Block> inFlight;
    size_t inFlightBytes = 0;
};

std::map<MciDeviceId, std::unique_ptr<Device>> g_devices;
MciDeviceId g_lastId = 0;

Device* Find(MciDeviceId id) {
    auto it = g_devices.find(id);
    return it == g_devices.end() ? nullptr : it->second.get();
}

bool StartGstreamer() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        GError* err = nullptr;
        ok = gst_init_check(nullptr, nullptr, &err);
        if (err) g_error_free(err);
    });
    return ok;
}

bool HasElement(const char* name) {
    GstElementFactory* f = gst_element_factory_find(name);
    if (!f) return false;
    gst_object_unref(f);
    return true;
}

// The first 12 bytes: "RIFF", a size of at least 4, and the form type of the kind.
unsigned CheckHeader(const std::string& file, MciKind kind) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return MCIERR_FILE_NOT_FOUND;
    struct stat st {};
    unsigned char h[12];
    ssize_t got = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = pread(fd, h, sizeof h, 0);
    close(fd);
    if (got != static_cast<ssize_t>(sizeof h)) return MCIERR_INVALID_FILE;
    const uint32_t size =
        uint32_t(h[4]) | uint32_t(h[5]) << 8 | uint32_t(h[6]) << 16 | uint32_t(h[7]) << 24;
    const char* form = kind == MciKind::Sound ? "WAVE" : "AVI ";
    if (std::memcmp(h, "RIFF", 4) != 0 || size < 4 || std::memcmp(h + 8, form, 4) != 0)
        return MCIERR_INVALID_FILE;
    return MCI_OK;
}

// The X window of a wx window, made native and realised; 0 when there is none.
guintptr XWindowOf(wxWindow* window) {
    if (!window) return 0;
    GdkWindow* gdk = window->GTKGetDrawingWindow();
    if (!gdk && window->GetHandle()) {
        gtk_widget_realize(window->GetHandle());
        gdk = window->GTKGetDrawingWindow();
    }
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return 0;
    // Makes the window native (GTK draws children into their parent's X window).
    return static_cast<guintptr>(gdk_x11_window_get_xid(gdk));
}

void Notify(Device* d, int code) {
    wxEvtHandler* target = d->notify.get();
    d->notify = nullptr;
    if (!target) return;
    auto* e = new wxCommandEvent(EVT_MCI_NOTIFY);
    e->SetInt(code);
    e->SetExtraLong(static_cast<long>(d->id));
    wxQueueEvent(target, e);
}

void CloseWave(Device* d) {
    if (d->wave) {
        WaveOutReset(d->wave);
        for (Block& b : d->inFlight) WaveOutUnprepareHeader(d->wave, &b.header);
        WaveOutClose(d->wave);
        d->wave = 0;
    }
    d->inFlight.clear();
    d->inFlightBytes = 0;
}

WaveFormat FormatOf(GstSample* sample) {
    WaveFormat f;
    int rate = 0, channels = 0;
    GstCaps* caps = gst_sample_get_caps(sample);
    const GstStructure* s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    if (!s || !gst_structure_get_int(s, "rate", &rate) ||
        !gst_structure_get_int(s, "channels", &channels))
        return f;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<uint16_t>(channels);
    f.nSamplesPerSec = static_cast<uint32_t>(rate);
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<uint16_t>(channels * 2);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

void Write(Device* d, GstSample* sample) {
    const WaveFormat f = FormatOf(sample);
    if (d->wave && std::memcmp(&f, &d->format, sizeof f) != 0) CloseWave(d);
    if (!d->wave && !d->waveFailed) {
        d->format = f;
        if (WaveOutOpen(&d->wave, WAVE_MAPPER, f, d->target) != MMSYSERR_NOERROR) {
            d->wave = 0;
            d->waveFailed = true;
        }
    }
    if (!d->wave) return;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    if (map.size > 0 && map.size <= UINT32_MAX) {
        d->inFlight.emplace_back();
        Block& b = d->inFlight.back();
        b.bytes.assign(map.data, map.data + map.size);
        b.header.lpData = b.bytes.data();
        b.header.dwBufferLength = static_cast<uint32_t>(b.bytes.size());
        if (WaveOutPrepareHeader(d->wave, &b.header) == MMSYSERR_NOERROR &&
            WaveOutWrite(d->wave, &b.header) == MMSYSERR_NOERROR) {
            d->inFlightBytes += b.bytes.size();
        } else {
            WaveOutUnprepareHeader(d->wave, &b.header);
            d->inFlight.pop_back();
        }
    }
    gst_buffer_unmap(buffer, &map);
}

void CheckEnd(Device* d);

// Pulls what the app sink holds while the wave device has room (UI thread).
void Feed(MciDeviceId id) {
    Device* d = Find(id);
    if (!d || !d->appSink || !d->playing) return;
    GstAppSink* sink = GST_APP_SINK(d->appSink);
    for (;;) {
        const size_t room =
            d->wave ? std::max<size_t>(d->format.nAvgBytesPerSec / kInFlightDivisor, 4096) : 1;
        if (d->wave && d->inFlightBytes >= room) break;
        GstSample* sample = gst_app_sink_try_pull_sample(sink, 0);
        if (!sample) break;
        Write(d, sample);
        gst_sample_unref(sample);
    }
    CheckEnd(d);
}

void WaveDone(MciDeviceId id, WaveHeader* header) {
    Device* d = Find(id);
    if (!d) return;
    for (auto it = d->inFlight.begin(); it != d->inFlight.end(); ++it) {
        if (&it->header != header) continue;
        if (d->wave) WaveOutUnprepareHeader(d->wave, header);
        d->inFlightBytes -= it->bytes.size();
        d->inFlight.erase(it);
        break;
    }
    Feed(id);
}

void SeekToStart(Device* d) {
    gst_element_seek_simple(d->pipeline, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    d->busEos = false;
}

// The end: the pipeline has posted its end and the wave device has played every block.
void CheckEnd(Device* d) {
    if (!d->playing || !d->busEos || !d->inFlight.empty()) return;
    if (d->repeat) {
        SeekToStart(d);
        return;
    }
    d->playing = false;
    d->ended = true;
    CloseWave(d);
    d->waveFailed = false;
    Notify(d, MCI_NOTIFY_SUCCESSFUL);
}

void Fail(MciDeviceId id) {
    Device* d = Find(id);
    if (!d || !d->playing) return;
    d->playing = false;
    d->ended = true;
    CloseWave(d);
    Notify(d, MCI_NOTIFY_FAILURE);
}

GstBusSyncReply OnBus(GstBus*, GstMessage* message, gpointer data) {
    auto* link = static_cast<BusLink*>(data);
    const MciDeviceId id = link->id;
    // The window is handed over when the sink first asks, once the picture's size is
    // settled: a sink that has it earlier scales the first picture to the whole window.
    if (gst_is_video_overlay_prepare_window_handle_message(message)) {
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(GST_MESSAGE_SRC(message)),
                                            link->window.load());
        return GST_BUS_DROP;
    }
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
            PostToUi([id] {
                if (Device* d = Find(id)) {
                    d->busEos = true;
                    Feed(id);
                    CheckEnd(d);
                }
            });
            break;
        case GST_MESSAGE_ERROR:
            PostToUi([id] { Fail(id); });
            break;
        default:
            break;
    }
    return GST_BUS_DROP;
}

GstFlowReturn OnSample(GstAppSink*, gpointer data) {
    const MciDeviceId id = GPOINTER_TO_UINT(data);
    PostToUi([id] { Feed(id); });
    return GST_FLOW_OK;
}

void OnSinkEos(GstAppSink*, gpointer data) {
    const MciDeviceId id = GPOINTER_TO_UINT(data);
    PostToUi([id] { Feed(id); });
}

// The picture's size changed: the window paints itself again, clearing what the old
// picture covered (the X sink draws only the new one).
GstPadProbeReturn OnVideoCaps(GstPad*, GstPadProbeInfo* info, gpointer data) {
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_CAPS) {
        const MciDeviceId id = GPOINTER_TO_UINT(data);
        PostToUi([id] {
            Device* d = Find(id);
            if (d && d->window) d->window->Refresh(false);
        });
    }
    return GST_PAD_PROBE_OK;
}

GstElement* MakeBin(const char* description) {
    GError* err = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description, TRUE, &err);
    if (err) {
        g_error_free(err);
        if (bin) gst_object_unref(bin);
        return nullptr;
    }
    return bin;
}

GstElement* ByName(GstElement* bin, const char* name) {
    return gst_bin_get_by_name(GST_BIN(bin), name);  // referenced
}

void Free(Device* d) {
    if (d->pipeline) gst_element_set_state(d->pipeline, GST_STATE_NULL);
    CloseWave(d);
    if (d->target) UnregisterWaveTarget(d->target);
    for (GstElement** e : {&d->appSink, &d->videoSink, &d->sizeFilter, &d->pipeline}) {
        if (*e) gst_object_unref(*e);
        *e = nullptr;
    }
}

// The audio branch: the decoded sound as 16-bit PCM into our app sink, which the wave
// layer plays.
unsigned BuildAudio(Device* d) {
    GstElement* audio = MakeBin(
        "audioconvert ! audioresample ! capsfilter caps=\"audio/x-raw,format=S16LE,"
        "layout=interleaved,rate=(int)[8000,48000],channels=(int)[1,2]\" ! "
        "appsink name=wave sync=false max-buffers=8 drop=false");
    if (!audio) return MCIERR_NO_MEDIA_SYSTEM;
    d->appSink = ByName(audio, "wave");
    g_object_set(d->pipeline, "audio-sink", audio, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.eos = OnSinkEos;
    callbacks.new_sample = OnSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(d->appSink), &callbacks, GUINT_TO_POINTER(d->id),
                               nullptr);
    return MCI_OK;
}

// The video branch of a movie: scaled to the size filter's caps into an X image sink.
unsigned BuildVideo(Device* d) {
    if (!HasElement("ximagesink")) return MCIERR_NO_MEDIA_SYSTEM;
    GstElement* video = MakeBin(
        "videoconvert ! videoscale add-borders=false ! capsfilter name=size ! "
        "videoconvert ! ximagesink name=overlay");
    if (!video) return MCIERR_NO_MEDIA_SYSTEM;
    d->videoSink = ByName(video, "overlay");
    d->sizeFilter = ByName(video, "size");
    // The window's input stays with the toolkit.
    gst_video_overlay_handle_events(GST_VIDEO_OVERLAY(d->videoSink), FALSE);
    GstPad* pad = gst_element_get_static_pad(d->videoSink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnVideoCaps,
                      GUINT_TO_POINTER(d->id), nullptr);
    gst_object_unref(pad);
    g_object_set(d->pipeline, "video-sink", video, nullptr);
    return MCI_OK;
}

// The pipeline's messages and the wave layer's notices reach the device by its id.
void Connect(Device* d, guintptr xid) {
    auto* link = new BusLink;
    link->id = d->id;
    link->window = xid;
    d->link = link;
    GstBus* bus = gst_element_get_bus(d->pipeline);
    gst_bus_set_sync_handler(bus, OnBus, link, [](gpointer p) { delete static_cast<BusLink*>(p); });
    gst_object_unref(bus);

    const MciDeviceId id = d->id;
    d->target = RegisterWaveTarget([id](unsigned message, uintptr_t, uintptr_t lParam) -> long {
        if (message == MM_WOM_DONE) WaveDone(id, reinterpret_cast<WaveHeader*>(lParam));
        return 0;
    });
}

// Paused, the stream is open and its first picture known: a movie's size is read.
unsigned Preroll(Device* d) {
    if (gst_element_set_state(d->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return MCIERR_CANNOT_PLAY;
    switch (gst_element_get_state(d->pipeline, nullptr, nullptr, kOpenWait)) {
        case GST_STATE_CHANGE_FAILURE:
            return MCIERR_CANNOT_PLAY;
        case GST_STATE_CHANGE_ASYNC:
            return MCIERR_TIMEOUT;
        default:
            break;
    }
    if (d->kind != MciKind::Movie) return MCI_OK;
    GstPad* pad = nullptr;
    g_signal_emit_by_name(d->pipeline, "get-video-pad", 0, &pad);
    GstCaps* caps = pad ? gst_pad_get_current_caps(pad) : nullptr;
    const GstStructure* s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    if (s) {
        gst_structure_get_int(s, "width", &d->sourceWidth);
        gst_structure_get_int(s, "height", &d->sourceHeight);
    }
    if (caps) gst_caps_unref(caps);
    if (pad) gst_object_unref(pad);
    if (d->sourceWidth <= 0 || d->sourceHeight <= 0) return MCIERR_CANNOT_PLAY;
    d->destWidth = d->sourceWidth;
    d->destHeight = d->sourceHeight;
    return MCI_OK;
}

unsigned Build(Device* d, const std::string& file, guintptr xid) {
    d->pipeline = gst_element_factory_make("playbin", nullptr);
    if (!d->pipeline) return MCIERR_NO_MEDIA_SYSTEM;
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    if (!uri) return MCIERR_FILE_NOT_FOUND;
    g_object_set(d->pipeline, "uri", uri, nullptr);
    g_free(uri);
    if (unsigned e = BuildAudio(d)) return e;
    unsigned flags = kPlayAudio | kNativeAudio;
    if (d->kind == MciKind::Movie) {
        if (unsigned e = BuildVideo(d)) return e;
        flags |= kPlayVideo | kNativeVideo;
    }
    g_object_set(d->pipeline, "flags", flags, nullptr);
    Connect(d, xid);
    return Preroll(d);
}

}  // namespace

unsigned MciOpen(const std::string& file, MciKind kind, wxWindow* window, MciDeviceId* id) {
    if (!id) return MCIERR_UNSUPPORTED;
    *id = 0;
    if (!StartGstreamer()) return MCIERR_NO_MEDIA_SYSTEM;
    if (unsigned e = CheckHeader(file, kind)) return e;
    guintptr xid = 0;
    if (kind == MciKind::Movie && !(xid = XWindowOf(window))) return MCIERR_NO_WINDOW;

    auto d = std::make_unique<Device>();
    d->id = ++g_lastId;
    d->kind = kind;
    if (kind == MciKind::Movie) d->window = window;
    // playbin wants an absolute name.
    std::string path = file;
    if (!path.empty() && path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    }
    if (unsigned e = Build(d.get(), path, xid)) {
        Free(d.get());
        return e;
    }
    *id = d->id;
    g_devices[d->id] = std::move(d);
    return MCI_OK;
}

unsigned MciPlay(MciDeviceId id, wxEvtHandler* notify, bool repeat) {
    Device* d = Find(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    if (d->playing) Notify(d, MCI_NOTIFY_SUPERSEDED);
    if (d->ended) SeekToStart(d);
    d->ended = false;
    d->repeat = repeat;
    d->notify = notify;
    if (gst_element_set_state(d->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        d->notify = nullptr;
        return MCIERR_CANNOT_PLAY;
    }
    if (d->wave) WaveOutRestart(d->wave);
    d->playing = true;
    Feed(id);
    return MCI_OK;
}

unsigned MciStop(MciDeviceId id) {
    Device* d = Find(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    if (!d->playing) return MCI_OK;
    gst_element_set_state(d->pipeline, GST_STATE_PAUSED);
    if (d->wave) WaveOutPause(d->wave);
    d->playing = false;
    Notify(d, MCI_NOTIFY_ABORTED);
    return MCI_OK;
}

unsigned MciClose(MciDeviceId id) {
    auto it = g_devices.find(id);
    if (it == g_devices.end()) return MCIERR_INVALID_DEVICE_ID;
    Device* d = it->second.get();
    if (d->playing) Notify(d, MCI_NOTIFY_ABORTED);
    Free(d);
    g_devices.erase(it);
    return MCI_OK;
}

unsigned MciWindow(MciDeviceId id, wxWindow* window) {
    Device* d = Find(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    if (d->kind != MciKind::Movie) return MCIERR_UNSUPPORTED;
    const guintptr xid = XWindowOf(window);
    if (!xid) return MCIERR_NO_WINDOW;
    d->link->window = xid;
    d->window = window;
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(d->videoSink), xid);
    gst_video_overlay_expose(GST_VIDEO_OVERLAY(d->videoSink));
    return MCI_OK;
}

unsigned MciWhereSource(MciDeviceId id, int* width, int* height) {
    Device* d = Find(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    if (d->kind != MciKind::Movie) return MCIERR_UNSUPPORTED;
    if (width) *width = d->sourceWidth;
    if (height) *height = d->sourceHeight;
    return MCI_OK;
}

unsigned MciPutDestination(MciDeviceId id, int, int, int width, int height) {
    Device* d = Find(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    if (d->kind != MciKind::Movie || width <= 0 || height <= 0) return MCIERR_UNSUPPORTED;
    // Set even when it is the natural size: the X sink asks for its window's size first.
    d->destWidth = width;
    d->destHeight = height;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height",
                                        G_TYPE_INT, height, nullptr);
    g_object_set(d->sizeFilter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // A paused movie shows its frame at the new size only once it prerolls again.
    if (!d->playing && !d->ended) {
        gint64 pos = 0;
        if (!gst_element_query_position(d->pipeline, GST_FORMAT_TIME, &pos)) pos = 0;
        gst_element_seek_simple(d->pipeline, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), pos);
    }
    return MCI_OK;
}

unsigned MciUpdate(MciDeviceId id) {
    Device* d = Find(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    if (d->kind != MciKind::Movie) return MCIERR_UNSUPPORTED;
    // After the toolkit has finished painting the window, which would cover the frame.
    PostToUi([id] {
        if (Device* dev = Find(id)) gst_video_overlay_expose(GST_VIDEO_OVERLAY(dev->videoSink));
    });
    return MCI_OK;
}

unsigned MciGetStatus(MciDeviceId id, MciStatus* status) {
    Device* d = Find(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    if (!status) return MCIERR_UNSUPPORTED;
    *status = MciStatus{};
    status->playing = d->playing;
    status->ended = d->ended;
    gint64 v = 0;
    // A movie's place is its picture's: the sound runs ahead of it by what is queued for
    // the wave device (and a pipeline reports the furthest of its sinks).
    GstElement* timed = d->videoSink ? d->videoSink : d->pipeline;
    if (gst_element_query_position(timed, GST_FORMAT_TIME, &v))
        status->positionMs = v / GST_MSECOND;
    if (gst_element_query_duration(d->pipeline, GST_FORMAT_TIME, &v))
        status->durationMs = v / GST_MSECOND;
    status->destWidth = d->destWidth;
    status->destHeight = d->destHeight;
    return MCI_OK;
}

int MciOpenDevices() {
    return static_cast<int>(g_devices.size());
}

}  // namespace platform
