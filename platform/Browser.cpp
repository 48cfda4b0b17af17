// The wrappers over the host's function table.
#include "platform/Browser.h"

// Passes each NPN_ call on to the matching entry of one shared function table. HasEntry stands in
// front of every wrapper, so a call made before the table is stored, or for an entry the host left
// empty, ends here with a failure value.
NPNetscapeFuncs* g_pBrowserFuncs = nullptr;

namespace {

// Takes a pointer to member, not the entry's value, so that the table is tested for null before
// anything is read from it.
template <typename Member>
bool HasEntry(Member NPNetscapeFuncs::*member) {
    return g_pBrowserFuncs && g_pBrowserFuncs->*member != nullptr;
}

}  // namespace

NPError NPN_GetURL(NPP instance, const char* url, const char* window) {
    // A null url is refused here too; window goes through unchecked.
    if (!HasEntry(&NPNetscapeFuncs::geturl) || !url) return NPERR_GENERIC_ERROR;
    return g_pBrowserFuncs->geturl(instance, url, window);
}

NPError NPN_RequestRead(NPStream* stream, NPByteRange* rangeList) {
    if (!HasEntry(&NPNetscapeFuncs::requestread)) return NPERR_GENERIC_ERROR;
    return g_pBrowserFuncs->requestread(stream, rangeList);
}

NPError NPN_NewStream(NPP instance, NPMIMEType type, const char* window, NPStream** stream) {
    if (!HasEntry(&NPNetscapeFuncs::newstream)) return NPERR_GENERIC_ERROR;
    return g_pBrowserFuncs->newstream(instance, type, window, stream);
}

int32_t NPN_Write(NPP instance, NPStream* stream, int32_t len, void* buffer) {
    // The result is a byte count, so failure is -1, distinct from 0 bytes taken.
    if (!HasEntry(&NPNetscapeFuncs::write)) return -1;
    return g_pBrowserFuncs->write(instance, stream, len, buffer);
}

NPError NPN_DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
    if (!HasEntry(&NPNetscapeFuncs::destroystream)) return NPERR_GENERIC_ERROR;
    return g_pBrowserFuncs->destroystream(instance, stream, reason);
}

void NPN_Status(NPP instance, const char* message) {
    if (HasEntry(&NPNetscapeFuncs::status)) g_pBrowserFuncs->status(instance, message);
}

const char* NPN_UserAgent(NPP instance) {
    if (!HasEntry(&NPNetscapeFuncs::uagent)) return nullptr;
    return g_pBrowserFuncs->uagent(instance);
}
