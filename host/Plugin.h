// libtolmen.so as the host sees it: loaded with dlopen, its 13 exports found by name,
// and every call optionally traced to stderr ("--trace").
#pragma once
#include "platform/npapi.h"

#include <string>

namespace host {

class PluginLibrary {
public:
    // Loads `path` and resolves every export; false (with error()) when any is missing.
    bool Load(const std::string& path);
    const std::string& error() const { return m_error; }
    void SetTrace(bool on) { m_trace = on; }
    bool trace() const { return m_trace; }

    NPError NP_PluginInit(NPNetscapeFuncs* funcs);
    NPError PluginInit();
    NPError PluginShutdown();
    NPError New(const char* mime, NPP instance, uint16_t mode, int16_t argc, char* argn[],
                char* argv[]);
    NPError Destroy(NPP instance);
    NPError SetWindow(NPP instance, NPWindow* window);
    NPError NewStream(NPP instance, const char* mime, NPStream* stream, NPBool seekable,
                      uint16_t* stype);
    int32_t WriteReady(NPP instance, NPStream* stream);
    int32_t Write(NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer);
    void StreamAsFile(NPP instance, NPStream* stream, const char* fname);
    NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason);
    void Print(NPP instance, NPPrint* print);
    int Start(void* window, const char* file);

    // True while one of the exports is running (deliveries wait for it to return).
    bool InCall() const { return m_depth > 0; }

    // A line on stderr when tracing ("trace: ...").
    void Trace(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

private:
    struct Depth {
        explicit Depth(int& d) : d(d) { ++d; }
        ~Depth() { --d; }
        int& d;
    };
    int m_depth = 0;
    void* m_handle = nullptr;
    bool m_trace = false;
    std::string m_error;
    TOLMEN_NPE_PluginInit_t m_pluginInit = nullptr;
    TOLMEN_NPE_PluginShutdown_t m_pluginShutdown = nullptr;
    TOLMEN_NPE_New_t m_new = nullptr;
    TOLMEN_NPE_Destroy_t m_destroy = nullptr;
    TOLMEN_NPE_SetWindow_t m_setWindow = nullptr;
    TOLMEN_NPE_NewStream_t m_newStream = nullptr;
    TOLMEN_NPE_StreamAsFile_t m_streamAsFile = nullptr;
    TOLMEN_NPE_WriteReady_t m_writeReady = nullptr;
    TOLMEN_NPE_Write_t m_write = nullptr;
    TOLMEN_NPE_DestroyStream_t m_destroyStream = nullptr;
    TOLMEN_NPE_Print_t m_print = nullptr;
    TOLMEN_NP_PluginInit_t m_npPluginInit = nullptr;
    TolmenStart_t m_start = nullptr;
};

}  // namespace host
