// Download requests of the inline and texture queues. The records are here so the
// view can own and cancel its queues; asking the web browser, matching deliveries
// and fitting the results into the scene come with the download work.
#pragma once
#include <cstdint>
#include <string>

#include "platform/npapi.h"

class SoWWWInline;
class SoTexture2;

enum RequestState : int16_t { REQUEST_STARTED = 0, REQUEST_READY = 3, REQUEST_WAITING = 4 };

class CUrlRequest {
public:
    std::string m_strBaseUrl;
    NPP m_instance = nullptr;
    SoWWWInline* m_pNode = nullptr;  // not referenced: the scene owns it
    std::string m_strUrl;
    std::string m_strLocalFile;
    RequestState m_state = REQUEST_STARTED;
};

class CTextureRequest {
public:
    std::string m_strBaseUrl;
    NPP m_instance = nullptr;
    SoTexture2* m_pNode = nullptr;
    std::string m_strUrl;
    std::string m_strLocalFile;
    RequestState m_state = REQUEST_STARTED;
};
