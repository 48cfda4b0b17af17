// Loading and calling libtolmen.so. ELF has no export ordinals: every entry is looked
// up by its name.
#include "host/Plugin.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace host {
namespace {

// Loads the plug-in library and forwards the host's calls to it. Load fills one function pointer
// per export, and the wrappers call through these without a null check, so Load must have returned
// true before any of them is used. Each wrapper holds a Depth guard for its whole body, which
// keeps InCall() true while the plug-in runs, and reports arguments and result through Trace.
const char* Str(const char* s) {
    return s ? s : "(null)";
}

// A steady clock, so a change of the system time cannot make the trace times jump or run
// backwards.
const auto g_start = std::chrono::steady_clock::now();  // set while the program starts

}  // namespace

// RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded later; the host
// reaches them through dlsym on this handle.
bool PluginLibrary::Load(const std::string& path) {
    // Lazy binding, as browsers load plug-ins: only the functions it calls get bound.
    m_handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!m_handle) {
        // Read once and kept: dlerror clears its message, so a second call would give null.
        const char* e = dlerror();
        m_error = std::string("cannot load ") + path + ": " + (e ? e : "unknown error");
        return false;
    }
    // Pairs each export's name with the member that receives its address. A new export needs a row
    // here as well as its member, or its pointer stays null.
    struct Entry {
        const char* name;
        void** slot;
    } entries[] = {
        {"TOLMEN_NPE_PluginInit", reinterpret_cast<void**>(&m_pluginInit)},
        {"TOLMEN_NPE_PluginShutdown", reinterpret_cast<void**>(&m_pluginShutdown)},
        {"TOLMEN_NPE_New", reinterpret_cast<void**>(&m_new)},
        {"TOLMEN_NPE_Destroy", reinterpret_cast<void**>(&m_destroy)},
        {"TOLMEN_NPE_SetWindow", reinterpret_cast<void**>(&m_setWindow)},
        {"TOLMEN_NPE_NewStream", reinterpret_cast<void**>(&m_newStream)},
        {"TOLMEN_NPE_StreamAsFile", reinterpret_cast<void**>(&m_streamAsFile)},
        {"TOLMEN_NPE_WriteReady", reinterpret_cast<void**>(&m_writeReady)},
        {"TOLMEN_NPE_Write", reinterpret_cast<void**>(&m_write)},
        {"TOLMEN_NPE_DestroyStream", reinterpret_cast<void**>(&m_destroyStream)},
        {"TOLMEN_NPE_Print", reinterpret_cast<void**>(&m_print)},
        {"TOLMEN_NP_PluginInit", reinterpret_cast<void**>(&m_npPluginInit)},
        {"TolmenStart", reinterpret_cast<void**>(&m_start)},
    };
    for (auto& e : entries) {
        *e.slot = dlsym(m_handle, e.name);
        // Stops at the first missing name. Slots before it are already filled and those after it
        // are still null, so a failed Load leaves the object unfit for calls.
        if (!*e.slot) {
            m_error = path + " lacks the export " + e.name;
            return false;
        }
    }
    return true;
}

// The text is cut at 2047 characters plus the terminator, so a very long URL shortens the line
// instead of overrunning the buffer.
void PluginLibrary::Trace(const char* fmt, ...) const {
    if (!m_trace) return;
    char line[2048];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    // Milliseconds since the host started: where a slow start or load spends its time.
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - g_start)
                       .count();
    std::fprintf(stderr, "trace: %s [%lld ms]\n", line, ms);
    // Pushes the line out at once, so it is not lost if the plug-in crashes in the next call.
    std::fflush(stderr);
}

NPError PluginLibrary::NP_PluginInit(NPNetscapeFuncs* funcs) {
    // Counts up here and down again when the wrapper returns. It is a counter and not a flag
    // because calls can nest: if an export calls back into the host and that calls another export,
    // the depth goes 1, 2, 1, 0, and InCall() turns false only at the end.
    Depth depth(m_depth);
    NPError r = m_npPluginInit(funcs);
    Trace("TOLMEN_NP_PluginInit(funcs=%p) -> %d", static_cast<void*>(funcs), r);
    return r;
}

NPError PluginLibrary::PluginInit() {
    Depth depth(m_depth);
    NPError r = m_pluginInit();
    Trace("TOLMEN_NPE_PluginInit() -> %d", r);
    return r;
}

NPError PluginLibrary::PluginShutdown() {
    Depth depth(m_depth);
    NPError r = m_pluginShutdown();
    Trace("TOLMEN_NPE_PluginShutdown() -> %d", r);
    return r;
}

NPError PluginLibrary::New(const char* mime, NPP instance, uint16_t mode, int16_t argc,
                           char* argn[], char* argv[]) {
    Depth depth(m_depth);
    // The cast is there because the entry point takes a non-const string. The last argument is the
    // saved data of an earlier instance, and the host passes none.
    NPError r = m_new(const_cast<char*>(mime), instance, mode, argc, argn, argv, nullptr);
    Trace("TOLMEN_NPE_New(type=\"%s\", instance=%p, mode=%u, argc=%d) -> %d pdata=%p", Str(mime),
          static_cast<void*>(instance), mode, argc, r, instance ? instance->pdata : nullptr);
    return r;
}

NPError PluginLibrary::Destroy(NPP instance) {
    Depth depth(m_depth);
    NPSavedData* saved = nullptr;
    NPError r = m_destroy(instance, &saved);
    Trace("TOLMEN_NPE_Destroy(instance=%p) -> %d", static_cast<void*>(instance), r);
    return r;
}

// A null window is passed on to the plug-in as it is; just the trace needs two forms, since the
// first one reads the window's fields.
NPError PluginLibrary::SetWindow(NPP instance, NPWindow* window) {
    Depth depth(m_depth);
    NPError r = m_setWindow(instance, window);
    if (window)
        Trace("TOLMEN_NPE_SetWindow(instance=%p, window=%p %ux%u) -> %d",
              static_cast<void*>(instance), window->window, window->width, window->height, r);
    else
        Trace("TOLMEN_NPE_SetWindow(instance=%p, window=null) -> %d", static_cast<void*>(instance),
              r);
    return r;
}

// The trace arguments are evaluated even when tracing is off, so stream and stype must not be
// null, and *stype should hold a value beforehand in case the plug-in fails without setting it.
NPError PluginLibrary::NewStream(NPP instance, const char* mime, NPStream* stream, NPBool seekable,
                                 uint16_t* stype) {
    Depth depth(m_depth);
    NPError r = m_newStream(instance, const_cast<char*>(mime), stream, seekable, stype);
    Trace("TOLMEN_NPE_NewStream(instance=%p, type=\"%s\", url=\"%s\", end=%u) -> %d stype=%u",
          static_cast<void*>(instance), Str(mime), Str(stream->url), stream->end, r, *stype);
    return r;
}

int32_t PluginLibrary::WriteReady(NPP instance, NPStream* stream) {
    Depth depth(m_depth);
    int32_t r = m_writeReady(instance, stream);
    Trace("TOLMEN_NPE_WriteReady(instance=%p, url=\"%s\") -> %d", static_cast<void*>(instance),
          Str(stream->url), r);
    return r;
}

// Makes one call and hands back the plug-in's own count, so splitting the data and coping with a
// short or negative result are up to the caller.
int32_t PluginLibrary::Write(NPP instance, NPStream* stream, int32_t offset, int32_t len,
                             void* buffer) {
    Depth depth(m_depth);
    int32_t r = m_write(instance, stream, offset, len, buffer);
    Trace("TOLMEN_NPE_Write(instance=%p, url=\"%s\", offset=%d, len=%d) -> %d",
          static_cast<void*>(instance), Str(stream->url), offset, len, r);
    return r;
}

// Traced before the call as well as after it: if the plug-in hangs or crashes on the file, the
// last line still names it, and traces of nested calls appear between the two.
void PluginLibrary::StreamAsFile(NPP instance, NPStream* stream, const char* fname) {
    Depth depth(m_depth);
    Trace("TOLMEN_NPE_StreamAsFile(instance=%p, url=\"%s\", file=\"%s\") ...",
          static_cast<void*>(instance), Str(stream->url), Str(fname));
    m_streamAsFile(instance, stream, fname);
    Trace("TOLMEN_NPE_StreamAsFile -> returned");
}

// The URL is read after the plug-in has returned, so the caller may free the stream only once this
// wrapper is done.
NPError PluginLibrary::DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
    Depth depth(m_depth);
    NPError r = m_destroyStream(instance, stream, reason);
    Trace("TOLMEN_NPE_DestroyStream(instance=%p, url=\"%s\", reason=%d) -> %d",
          static_cast<void*>(instance), Str(stream->url), reason, r);
    return r;
}

void PluginLibrary::Print(NPP instance, NPPrint* print) {
    Depth depth(m_depth);
    m_print(instance, print);
    Trace("TOLMEN_NPE_Print(instance=%p) -> returned", static_cast<void*>(instance));
}

int PluginLibrary::Start(void* window, const char* file) {
    Depth depth(m_depth);
    Trace("TolmenStart(window=%p, file=\"%s\") ...", window, Str(file));
    const int r = m_start(window, file);
    Trace("TolmenStart -> %d", r);
    return r;
}

}  // namespace host
