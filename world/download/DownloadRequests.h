// The view's inline and texture download requests and the work on their queues:
// making requests from the scene library's hooks, matching deliveries, the two pumps
// and cancelling. The view owns the queues (newest request at the back) and drives
// these functions from its hooks, its delivery entry and its timer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/npapi.h"

class SoWWWInline;
class SoTexture2;

enum RequestState : int16_t { REQUEST_STARTED = 0, REQUEST_READY = 3, REQUEST_WAITING = 4 };

namespace world {

// Bounds on what one world may have fetched: nesting of inlines (the world's own inlines
// are the first level) and the requests its hooks make.
constexpr size_t kMaxInlineDepth = 32;
constexpr int kMaxInlineRequests = 4096;
constexpr int kMaxTextureRequests = 4096;
// Inlines the view attaches in one tick, drawn in one picture after them: a picture per
// inline made a chain of thousands take minutes.
constexpr int kMaxInlinesPerTick = 64;

// How requests ask the web browser for a URL (NPN_GetURL with no target in the plug-in;
// tests put their own here). Null: nothing is asked.
using GetUrlFunction = std::function<void(NPP instance, const std::string& url)>;
void SetRequestGetUrlFunction(GetUrlFunction fn);

}  // namespace world

// One download of a node's file: an inline's world or a texture's image. Holds a
// reference on its node for as long as it lives; the URL starts as the node's own.
template <typename Node>
class CNodeRequest {
public:
    CNodeRequest(Node* node, const std::string& baseUrl, NPP instance);
    ~CNodeRequest();
    CNodeRequest(const CNodeRequest&) = delete;
    CNodeRequest& operator=(const CNodeRequest&) = delete;

    void StartDownload();  // REQUEST_STARTED, then GetUrl
    int GetUrl();          // asks the web browser when there is a node; 0

    std::string m_strBaseUrl;
    NPP m_instance = nullptr;
    Node* m_pNode = nullptr;
    std::string m_strUrl;
    std::string m_strLocalFile;
    RequestState m_state = REQUEST_STARTED;
};

// One inline download (the URL is the node's full URL name).
class CUrlRequest : public CNodeRequest<SoWWWInline> {
public:
    using CNodeRequest::CNodeRequest;
    // The files the inline lies in: the world's URL first, the file that names it last.
    std::vector<std::string> m_chain;
    // The inline's own file as the names inside it resolve against it: its URL, or its
    // local path.
    std::string m_strFileUrl;
};

// One texture download (the URL is the node's file name).
class CTextureRequest : public CNodeRequest<SoTexture2> {
public:
    using CNodeRequest::CNodeRequest;
};

namespace world {

using InlineQueue = std::vector<CUrlRequest*>;
using TextureQueue = std::vector<CTextureRequest*>;

// The inline hook's work: appends a request for the node, whose full URL is fullUrl.
// chain holds the files the node lies in, the world's URL first and the file that names
// it last (empty: the world file itself, {worldUrl}); the name resolves against that last
// one (inside an inline file read from a plain local path, a relative name is a local
// file next to it). A file: URL or a plain local name is ready at once; anything else waits for the
// inline pump unless an earlier request for the same URL lends its state and file.
// Nothing is queued (null, and why in *refusal) for a local file named from the network,
// for a file that is already one of its own chain, or below kMaxInlineDepth levels.
CUrlRequest* QueueInlineRequest(InlineQueue& queue, SoWWWInline* node, const std::string& fullUrl,
                                const std::string& worldUrl, NPP instance,
                                const std::vector<std::string>& chain = {},
                                std::string* refusal = nullptr);

// The texture hook's work, on the node's file name, met in the inline file at baseUrl
// (empty: in the world file, at worldUrl). A name with a texture extension (".rgb", ".RGB", ".GIF",
// ".gif", ".JPG", ".jpg", ".FIF", ".fif") is emptied, so the library reads nothing now, and
// becomes a request that is asked of the web browser at once (or is ready at once for a
// local file). Any other non-empty name is emptied too and gets no image (the hook stays:
// the library never reads a texture name itself), and so is a local file named from the
// network (why in *refusal); both give null.
CTextureRequest* QueueTextureRequest(TextureQueue& queue, SoTexture2* node,
                                     const std::string& worldUrl, NPP instance,
                                     const std::string& baseUrl = std::string(),
                                     std::string* refusal = nullptr);

// Whether two names from a chain of inline files name the same file (a file: URL and its
// path are one).
bool SameFile(const std::string& a, const std::string& b);

// A delivered file. Every request whose URL is the delivered URL becomes ready with the
// file (a texture request that is ready already keeps its file). Requests of an earlier
// world (base URL not holding currentUrl) are deleted on the way and matching goes on;
// such a request for this very URL consumes the delivery. True when the delivery was
// consumed, false when it is to be opened as a world.
bool MatchInlineDelivery(InlineQueue& queue, const std::string& url, const std::string& localFile,
                         const std::string& currentUrl);
bool MatchTextureDelivery(TextureQueue& queue, const std::string& url, const std::string& localFile,
                          const std::string& currentUrl);

// One tick of a pump, newest request first: waiting requests are started, then ready
// ones are taken out, handed over (attach / decode) and deleted: the texture pump's
// first ready one, the inline pump's up to maxAttach of those ready when the tick began
// (requests their files add wait for the next tick). The inline pump returns how many
// it handed over. decodingTexture guards the texture pump against
// re-entry.
int PumpInlineQueue(InlineQueue& queue, const std::function<void(CUrlRequest&)>& attach,
                    int maxAttach = 1);
void PumpTextureQueue(TextureQueue& queue, int& decodingTexture,
                      const std::function<void(CTextureRequest&)>& decode);

// Deletes every request, newest first (the caller removes the hook first).
void CancelInlineQueue(InlineQueue& queue);
void CancelTextureQueue(TextureQueue& queue);

}  // namespace world
