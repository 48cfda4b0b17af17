#include "world/download/DownloadRequests.h"

#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoWWWInline.h>

#include <algorithm>

#include "world/download/UrlResolve.h"

namespace {

world::GetUrlFunction& GetUrlSink() {
    static world::GetUrlFunction fn;
    return fn;
}

std::string TrimLeadingBlanks(const std::string& s) {
    size_t i = s.find_first_not_of(" \t");
    return i == std::string::npos ? std::string() : s.substr(i);
}

// Walks newest first; the first other request for the same URL lends its state and file.
template <typename Request>
bool CopyFromDuplicate(std::vector<Request*>& queue, Request* req) {
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        Request* other = *it;
        if (other == req || other->m_strUrl != req->m_strUrl) continue;
        req->m_state = other->m_state;
        req->m_strLocalFile = other->m_strLocalFile;
        return true;
    }
    return false;
}

// A waiting request's turn to be asked. When another request for the same URL has been
// asked already (or has its file), this one shares that instead: one URL is asked of
// the web browser once, so no second delivery comes that no request would claim.
template <typename Request>
void StartOrJoin(std::vector<Request*>& queue, Request* req) {
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        Request* other = *it;
        if (other == req || other->m_strUrl != req->m_strUrl) continue;
        if (other->m_state == REQUEST_STARTED || other->m_state == REQUEST_READY) {
            req->m_state = other->m_state;
            req->m_strLocalFile = other->m_strLocalFile;
            return;
        }
    }
    req->StartDownload();
}

template <typename Request>
bool IsStale(const Request* req, const std::string& currentUrl) {
    return req->m_strBaseUrl.find(currentUrl) == std::string::npos;
}

// Newest first: a request left over from an earlier world is dropped (its own delivery
// goes nowhere, but counts as taken); a live request for url becomes ready with
// localFile, unless keepReadyFile and it is ready already. True when url was taken.
template <typename Request>
bool MatchDelivery(std::vector<Request*>& queue, const std::string& url,
                   const std::string& localFile, const std::string& currentUrl,
                   bool keepReadyFile) {
    bool consumed = false;
    for (size_t i = queue.size(); i-- > 0;) {
        Request* req = queue[i];
        if (IsStale(req, currentUrl)) {
            if (req->m_strUrl == url) consumed = true;
            queue.erase(queue.begin() + long(i));
            delete req;
            continue;
        }
        if (req->m_strUrl == url) {
            consumed = true;
            if (!(keepReadyFile && req->m_state == REQUEST_READY)) {
                req->m_state = REQUEST_READY;
                req->m_strLocalFile = localFile;
            }
        }
    }
    return consumed;
}

template <typename Request>
void DeleteAll(std::vector<Request*>& queue) {
    while (!queue.empty()) {
        Request* req = queue.back();
        queue.pop_back();
        delete req;
    }
}

}  // namespace

void world::SetRequestGetUrlFunction(world::GetUrlFunction fn) {
    GetUrlSink() = std::move(fn);
}

static std::string NodeUrl(SoWWWInline* node) {
    return node->getFullURLName().getString();
}
static std::string NodeUrl(SoTexture2* node) {
    return node->filename.getValue().getString();
}

template <typename Node>
CNodeRequest<Node>::CNodeRequest(Node* node, const std::string& baseUrl, NPP instance)
    : m_strBaseUrl(baseUrl), m_instance(instance), m_pNode(node) {
    if (m_pNode) {
        m_pNode->ref();
        m_strUrl = NodeUrl(m_pNode);
    }
}

template <typename Node>
CNodeRequest<Node>::~CNodeRequest() {
    if (m_pNode) m_pNode->unref();
}

template <typename Node>
void CNodeRequest<Node>::StartDownload() {
    m_state = REQUEST_STARTED;
    GetUrl();
}

template <typename Node>
int CNodeRequest<Node>::GetUrl() {
    // The web browser's answer is not looked at: a URL it never delivers leaves the
    // request started until the queue is cancelled.
    if (m_pNode && GetUrlSink()) GetUrlSink()(m_instance, m_strUrl);
    return 0;
}

template class CNodeRequest<SoWWWInline>;
template class CNodeRequest<SoTexture2>;

namespace world {

// A name met in the file whose URL is base. The world file's names follow the rules of
// ResolveUrl as they stand; inside an inline file read from a plain local path (no URL of
// its own), a relative name is the local file next to it.
ResolvedUrl ResolveIn(const std::string& name, const std::string& base, bool inlineFile) {
    ResolvedUrl r = ResolveUrl(name, base);
    if (inlineFile && r.kind == UrlKind::Relative && IsLocalUrl(base) && !FileUrlToPath(base))
        r.kind = UrlKind::LocalName;
    return r;
}

bool SameFile(const std::string& a, const std::string& b) {
    return LocalFileOfUrl(a) == LocalFileOfUrl(b);
}

CUrlRequest* QueueInlineRequest(InlineQueue& queue, SoWWWInline* node, const std::string& fullUrl,
                                const std::string& worldUrl, NPP instance,
                                const std::vector<std::string>& chain, std::string* refusal) {
    std::vector<std::string> files = chain.empty() ? std::vector<std::string>{worldUrl} : chain;
    const ResolvedUrl r = ResolveIn(fullUrl, files.back(), files.size() > 1);
    auto refuse = [&](const std::string& why) -> CUrlRequest* {
        if (refusal) *refusal = why;
        return nullptr;
    };
    if (r.kind == UrlKind::Refused)
        return refuse("a file from the network may not name local files");
    for (const std::string& f : files)
        if (SameFile(f, r.text)) return refuse("it includes itself");
    if (files.size() > kMaxInlineDepth)
        return refuse("it lies below " + std::to_string(kMaxInlineDepth) + " levels of inlines");

    auto* req = new CUrlRequest(node, worldUrl, instance);
    req->m_strUrl = fullUrl;
    req->m_chain = std::move(files);
    req->m_strFileUrl = r.text;
    queue.push_back(req);
    switch (r.kind) {
        case UrlKind::LocalFile:
        case UrlKind::LocalName:
            req->m_strLocalFile = r.text;
            req->m_state = REQUEST_READY;
            break;
        case UrlKind::Absolute:
        case UrlKind::Relative:
            req->m_strUrl = r.text;
            if (!CopyFromDuplicate(queue, req)) req->m_state = REQUEST_WAITING;
            break;
        case UrlKind::Refused:
            break;
    }
    return req;
}

static bool HasTextureExtension(const std::string& name) {
    static const char* const kExtensions[] = {".rgb", ".RGB", ".GIF", ".gif",
                                              ".JPG", ".jpg", ".FIF", ".fif"};
    for (const char* ext : kExtensions)
        if (name.find(ext) != std::string::npos) return true;
    return false;
}

CTextureRequest* QueueTextureRequest(TextureQueue& queue, SoTexture2* node,
                                     const std::string& worldUrl, NPP instance,
                                     const std::string& baseUrl, std::string* refusal) {
    if (!node) return nullptr;
    const std::string name = node->filename.getValue().getString();
    if (name.empty()) return nullptr;
    // The library reads nothing of this name now, whatever becomes of it.
    node->filename.setValue("");
    if (!HasTextureExtension(name)) return nullptr;
    const std::string text = TrimLeadingBlanks(name);
    ResolvedUrl r =
        ResolveIn(text, TrimLeadingBlanks(baseUrl.empty() ? worldUrl : baseUrl), !baseUrl.empty());
    if (r.kind == UrlKind::Refused) {
        if (refusal) *refusal = "a file from the network may not name local files";
        return nullptr;
    }
    auto* req = new CTextureRequest(node, worldUrl, instance);
    queue.push_back(req);
    switch (r.kind) {
        case UrlKind::LocalFile:
            req->m_strUrl = text;
            req->m_strLocalFile = r.text;
            req->m_state = REQUEST_READY;
            break;
        case UrlKind::LocalName:
            req->m_strUrl = req->m_strLocalFile = r.text;
            req->m_state = REQUEST_READY;
            break;
        case UrlKind::Absolute:
        case UrlKind::Relative:
            req->m_strUrl = r.text;
            if (!CopyFromDuplicate(queue, req)) req->StartDownload();
            break;
        case UrlKind::Refused:
            break;
    }
    return req;
}

bool MatchInlineDelivery(InlineQueue& queue, const std::string& url, const std::string& localFile,
                         const std::string& currentUrl) {
    return MatchDelivery(queue, url, localFile, currentUrl, false);
}

bool MatchTextureDelivery(TextureQueue& queue, const std::string& url, const std::string& localFile,
                          const std::string& currentUrl) {
    // A texture that has its file already keeps it.
    return MatchDelivery(queue, url, localFile, currentUrl, true);
}

int PumpInlineQueue(InlineQueue& queue, const std::function<void(CUrlRequest&)>& attach,
                    int maxAttach) {
    int attached = 0;
    // An attach appends the requests of the file it reads behind i (they wait for the next
    // tick), and may cancel the whole queue.
    for (size_t i = queue.size(); i-- > 0 && attached < maxAttach;) {
        CUrlRequest* req = queue[i];
        if (req->m_state == REQUEST_WAITING) StartOrJoin(queue, req);
        if (req->m_state == REQUEST_READY) {
            queue.erase(queue.begin() + long(i));
            if (attach) attach(*req);
            req->m_state = REQUEST_STARTED;
            delete req;
            ++attached;
            i = std::min(i, queue.size());
        }
    }
    return attached;
}

void PumpTextureQueue(TextureQueue& queue, int& decodingTexture,
                      const std::function<void(CTextureRequest&)>& decode) {
    for (size_t i = queue.size(); i-- > 0;) {
        CTextureRequest* req = queue[i];
        if (req->m_state == REQUEST_WAITING) StartOrJoin(queue, req);
        if (req->m_state == REQUEST_READY && !decodingTexture) {
            queue.erase(queue.begin() + long(i));
            decodingTexture = 1;
            req->m_state = REQUEST_STARTED;
            if (decode) decode(*req);
            delete req;
            decodingTexture = 0;
            return;
        }
    }
}

void CancelInlineQueue(InlineQueue& queue) {
    DeleteAll(queue);
}
void CancelTextureQueue(TextureQueue& queue) {
    DeleteAll(queue);
}

}  // namespace world
