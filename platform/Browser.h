// The browser's functions: calls back into the host ("the browser") through the
// function table it handed to TOLMEN_NP_PluginInit. Only NPN_GetURL is used. Without a
// stored table, or with an empty entry, a call fails with NPERR_GENERIC_ERROR (or
// returns null/0) and does nothing else. UI thread only.
#pragma once

#include "platform/npapi.h"

// The host's table; null until TOLMEN_NP_PluginInit. Never copied, never released.
extern NPNetscapeFuncs* g_pBrowserFuncs;

NPError NPN_GetURL(NPP instance, const char* url, const char* window);
NPError NPN_RequestRead(NPStream* stream, NPByteRange* rangeList);
NPError NPN_NewStream(NPP instance, NPMIMEType type, const char* window, NPStream** stream);
int32_t NPN_Write(NPP instance, NPStream* stream, int32_t len, void* buffer);
NPError NPN_DestroyStream(NPP instance, NPStream* stream, NPReason reason);
void NPN_Status(NPP instance, const char* message);
const char* NPN_UserAgent(NPP instance);
