// The plug-in interface between libtolmen.so and the program that hosts it (our stand-in
// for a web browser, host/). Written for this system: only the types, fields and entries
// that either side uses. Plain C, no wx, so console code and the host can both include it.
//
// Window handles: NPWindow::window is a wxWindow* (the host's per-instance child window,
// or the top-level window given to TolmenStart). One copy of wx is shared by host and
// plug-in; the host owns the wxApp and the event loop, the plug-in never creates either.
//
// Threads: every entry point is called on the host's UI thread, and every browser
// function is called by the plug-in on that thread.
//
// Ownership of the window (the host must follow this):
//  - On its first non-null window the plug-in adopts it: it pushes its own event handler
//    onto the window and builds its bars and 3D view as children of it.
//  - TOLMEN_NPE_Destroy, or TOLMEN_NPE_SetWindow with a null window handle after
//    adoption, deletes the instance's frame: the plug-in pops its handler and DESTROYS
//    the adopted window. The host must not use or destroy that window afterwards (it sees
//    wxEVT_DESTROY on it, through its own handlers, once the plug-in's is gone).
//  - Closing like a browser's window close: call wxWindow::Close() on the adopted window.
//    The plug-in saves its options and bookmarks and destroys the window; the host then
//    calls TOLMEN_NPE_Destroy for the instance as usual (it deletes what is left).
//  - A window the host destroys while adopted is let go cleanly as well; the instance
//    then keeps an empty frame until TOLMEN_NPE_Destroy.
//  - A window holds one frame: SetWindow with a window that another instance (or
//    TolmenStart) has adopted fails with NPERR_GENERIC_ERROR.
//  - Window ids: the plug-in's windows carry the ids of resources/Ids.h through WxId
//    (wx takes no id past 32767), so FindWindow(WxId(id)) finds them.
//
// Browser functions (NPNetscapeFuncs) are called only if TOLMEN_NP_PluginInit stored a
// table. A frame made by TolmenStart has no instance of the host's; its get-URL calls
// go to the stored table (if any) with a private instance record of the plug-in, whose
// streams the host delivers through the same NPE entry points like any other instance.
// Without a stored table they fail with NPERR_GENERIC_ERROR.
//
// GetURL: with a null target the host fetches the URL and later (never inside the call:
// the plug-in asks for textures while a world is being read) delivers it to the same
// instance as NewStream (type must become NP_ASFILE) -> WriteReady/Write (optional)
// -> StreamAsFile -> DestroyStream. The stream's url is the URL as asked (or the final
// one); it and the file must stay valid until DestroyStream returns. DestroyStream answers
// NPERR_GENERIC_ERROR for a stream that was to become the shown world and did not load
// (refused or unreadable), NPERR_NO_ERROR for every other. With a named target
// ("_current" and the like) the host shows the result itself.
#ifndef TOLMEN_PLATFORM_NPAPI_H
#define TOLMEN_PLATFORM_NPAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int16_t NPError;
typedef int16_t NPReason;
typedef uint8_t NPBool;
typedef char* NPMIMEType;

// Results.
enum { NPERR_NO_ERROR = 0, NPERR_GENERIC_ERROR = 1, NPERR_INVALID_INSTANCE_ERROR = 2 };

// Plug-in modes given to New.
enum {
    NP_EMBED = 1,  // a view inside a page of the host's
    NP_FULL = 2    // the whole page
};

// Stream types (NewStream's out parameter). The plug-in always asks for NP_ASFILE.
enum { NP_NORMAL = 1, NP_SEEK = 2, NP_ASFILE = 3, NP_ASFILEONLY = 4 };

// Reasons given to DestroyStream.
enum { NPRES_DONE = 0, NPRES_NETWORK_ERR = 1, NPRES_USER_BREAK = 2 };

// Print modes.
enum { NP_EMBED_PRINT = 1, NP_FULL_PRINT = 2 };

// One plug-in instance. pdata is the plug-in's (its frame), ndata the host's.
typedef struct NPP_t {
    void* pdata;
    void* ndata;
} NPP_t;
typedef NPP_t* NPP;

typedef struct NPRect {
    uint16_t top;
    uint16_t left;
    uint16_t bottom;
    uint16_t right;
} NPRect;

// The instance's window. Only `window` is read by the plug-in; position, size and clip
// are informational (the frame follows the window's own size events).
typedef struct NPWindow {
    void* window;  // wxWindow*
    int32_t x;
    int32_t y;
    uint32_t width;
    uint32_t height;
    NPRect clipRect;
} NPWindow;

// A stream the host delivers. The plug-in reads url only.
typedef struct NPStream {
    void* pdata;  // plug-in's
    void* ndata;  // host's
    const char* url;
    uint32_t end;  // length in bytes, 0 when unknown
    uint32_t lastmodified;
    void* notifyData;
} NPStream;

typedef struct NPByteRange {
    int32_t offset;
    uint32_t length;
    struct NPByteRange* next;
} NPByteRange;

typedef struct NPSavedData {
    int32_t len;
    void* buf;
} NPSavedData;

typedef struct NPFullPrint {
    NPBool pluginPrinted;
    NPBool printOne;
    void* platformPrint;
} NPFullPrint;

typedef struct NPEmbedPrint {
    NPWindow window;
    void* platformPrint;
} NPEmbedPrint;

typedef struct NPPrint {
    uint16_t mode;  // NP_EMBED_PRINT or NP_FULL_PRINT
    union {
        NPFullPrint fullPrint;
        NPEmbedPrint embedPrint;
    } print;
} NPPrint;

// The browser's (host's) function table, handed to TOLMEN_NP_PluginInit. The plug-in
// keeps the pointer (never a copy): the table must live as long as the library is
// loaded. Entries may be null; the plug-in then treats the call as failed.
typedef NPError (*NPN_GetURLProc)(NPP instance, const char* url, const char* target);
typedef NPError (*NPN_PostURLProc)(NPP instance, const char* url, const char* target, uint32_t len,
                                   const char* buf, NPBool file);
typedef NPError (*NPN_RequestReadProc)(NPStream* stream, NPByteRange* rangeList);
typedef NPError (*NPN_NewStreamProc)(NPP instance, NPMIMEType type, const char* target,
                                     NPStream** stream);
typedef int32_t (*NPN_WriteProc)(NPP instance, NPStream* stream, int32_t len, void* buffer);
typedef NPError (*NPN_DestroyStreamProc)(NPP instance, NPStream* stream, NPReason reason);
typedef void (*NPN_StatusProc)(NPP instance, const char* message);
typedef const char* (*NPN_UserAgentProc)(NPP instance);

typedef struct NPNetscapeFuncs {
    uint16_t size;  // sizeof(NPNetscapeFuncs)
    uint16_t version;
    NPN_GetURLProc geturl;
    NPN_PostURLProc posturl;
    NPN_RequestReadProc requestread;
    NPN_NewStreamProc newstream;
    NPN_WriteProc write;
    NPN_DestroyStreamProc destroystream;
    NPN_StatusProc status;
    NPN_UserAgentProc uagent;
} NPNetscapeFuncs;

// The plug-in side, as a table of the exports below (for a host that likes one).
typedef NPError (*NPP_NewProc)(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
                               char* argn[], char* argv[], NPSavedData* saved);
typedef NPError (*NPP_DestroyProc)(NPP instance, NPSavedData** save);
typedef NPError (*NPP_SetWindowProc)(NPP instance, NPWindow* window);
typedef NPError (*NPP_NewStreamProc)(NPP instance, NPMIMEType type, NPStream* stream,
                                     NPBool seekable, uint16_t* stype);
typedef NPError (*NPP_DestroyStreamProc)(NPP instance, NPStream* stream, NPReason reason);
typedef void (*NPP_StreamAsFileProc)(NPP instance, NPStream* stream, const char* fname);
typedef int32_t (*NPP_WriteReadyProc)(NPP instance, NPStream* stream);
typedef int32_t (*NPP_WriteProc)(NPP instance, NPStream* stream, int32_t offset, int32_t len,
                                 void* buffer);
typedef void (*NPP_PrintProc)(NPP instance, NPPrint* platformPrint);

typedef struct NPPluginFuncs {
    uint16_t size;
    uint16_t version;
    NPP_NewProc newp;
    NPP_DestroyProc destroy;
    NPP_SetWindowProc setwindow;
    NPP_NewStreamProc newstream;
    NPP_DestroyStreamProc destroystream;
    NPP_StreamAsFileProc asfile;
    NPP_WriteReadyProc writeready;
    NPP_WriteProc write;
    NPP_PrintProc print;
} NPPluginFuncs;

// What WriteReady answers: any amount is accepted.
#define TOLMEN_WRITE_READY_ANY 0x0FFFFFFF

// The 13 exports of libtolmen.so, resolved by name with dlsym (C linkage). The numbers
// are their places in the export table of the original plug-in, kept for reference.
#define TOLMEN_EXPORT __attribute__((visibility("default")))

typedef NPError (*TOLMEN_NPE_PluginInit_t)(void);                          // 1
typedef NPError (*TOLMEN_NPE_PluginShutdown_t)(void);                      // 2
typedef NPP_NewProc TOLMEN_NPE_New_t;                                      // 3
typedef NPP_DestroyProc TOLMEN_NPE_Destroy_t;                              // 4
typedef NPP_SetWindowProc TOLMEN_NPE_SetWindow_t;                          // 5
typedef NPP_NewStreamProc TOLMEN_NPE_NewStream_t;                          // 6
typedef NPP_StreamAsFileProc TOLMEN_NPE_StreamAsFile_t;                    // 7
typedef NPP_WriteReadyProc TOLMEN_NPE_WriteReady_t;                        // 8
typedef NPP_WriteProc TOLMEN_NPE_Write_t;                                  // 9
typedef NPP_DestroyStreamProc TOLMEN_NPE_DestroyStream_t;                  // 10
typedef NPP_PrintProc TOLMEN_NPE_Print_t;                                  // 11
typedef NPError (*TOLMEN_NP_PluginInit_t)(NPNetscapeFuncs* browserFuncs);  // 12
// window: a wxWindow* (usually a top-level frame); file: a local world file. 1 when the
// world was loaded (or its load put off to the next tick), 0 when not.
typedef int (*TolmenStart_t)(void* window, const char* file);  // 13

TOLMEN_EXPORT NPError TOLMEN_NPE_PluginInit(void);
TOLMEN_EXPORT NPError TOLMEN_NPE_PluginShutdown(void);
TOLMEN_EXPORT NPError TOLMEN_NPE_New(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
                                     char* argn[], char* argv[], NPSavedData* saved);
TOLMEN_EXPORT NPError TOLMEN_NPE_Destroy(NPP instance, NPSavedData** save);
TOLMEN_EXPORT NPError TOLMEN_NPE_SetWindow(NPP instance, NPWindow* window);
TOLMEN_EXPORT NPError TOLMEN_NPE_NewStream(NPP instance, NPMIMEType type, NPStream* stream,
                                           NPBool seekable, uint16_t* stype);
TOLMEN_EXPORT void TOLMEN_NPE_StreamAsFile(NPP instance, NPStream* stream, const char* fname);
TOLMEN_EXPORT int32_t TOLMEN_NPE_WriteReady(NPP instance, NPStream* stream);
TOLMEN_EXPORT int32_t TOLMEN_NPE_Write(NPP instance, NPStream* stream, int32_t offset, int32_t len,
                                       void* buffer);
TOLMEN_EXPORT NPError TOLMEN_NPE_DestroyStream(NPP instance, NPStream* stream, NPReason reason);
TOLMEN_EXPORT void TOLMEN_NPE_Print(NPP instance, NPPrint* platformPrint);
TOLMEN_EXPORT NPError TOLMEN_NP_PluginInit(NPNetscapeFuncs* browserFuncs);
TOLMEN_EXPORT int TolmenStart(void* window, const char* file);

#ifdef __cplusplus
}
#endif

#endif
