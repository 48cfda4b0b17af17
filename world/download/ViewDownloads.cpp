// The view's side of inline and texture downloads: the two hooks' work, the deliveries
// from the web browser, the two pumps of the view timer, cancelling, and putting a
// fetched inline, texture or background image where it belongs.
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoWWWInline.h>
#include <wx/bitmap.h>

#include <algorithm>

#include "platform/Warning.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/TextureHook.h"
#include "world/ViewFrame.h"
#include "world/ViewReadiness.h"
#include "world/download/DownloadRequests.h"
#include "world/download/InlineAttach.h"
#include "world/download/RequestFile.h"
#include "world/download/UrlResolve.h"
#include "world/image/BackgroundBitmap.h"
#include "world/image/ImageDecode.h"
#include "world/image/TextureDecode.h"
#include "world/image/WorldImages.h"
#include "world/screen/SgiCheck.h"

namespace {

// Deliveries still owed for cancelled requests are remembered up to this many URLs.
constexpr size_t kMaxAbandonedUrls = 256;
// Refusals warned of per world; a world that names thousands tells the first few.
constexpr int kMaxRefusalsTold = 16;

// The URLs that cancelled requests had asked of the web browser and not yet received.
// The browser still delivers them; each such delivery is dropped once instead of being
// opened as a world. Requests of one queue that share a URL asked for it once.
template <typename Queue>
void RememberOutstanding(const Queue& queue, std::vector<std::string>& abandoned) {
    std::vector<std::string> owed;
    for (const auto* req : queue) {
        if (!req->m_pNode || req->m_state != REQUEST_STARTED || req->m_strUrl.empty()) continue;
        if (std::find(owed.begin(), owed.end(), req->m_strUrl) == owed.end())
            owed.push_back(req->m_strUrl);
    }
    abandoned.insert(abandoned.end(), owed.begin(), owed.end());
    if (abandoned.size() > kMaxAbandonedUrls)
        abandoned.erase(abandoned.begin(), abandoned.end() - long(kMaxAbandonedUrls));
}

// The frame's plug-in instance, which the web browser delivers to.
NPP InstanceOf(const CDunelView& view) {
    const auto* page = view.m_pFrame.Get<world::PageHost>();
    return page ? page->GetInstance() : nullptr;
}

}  // namespace

void CDunelView::TellRefusal(const char* what, const std::string& name, const std::string& why) {
    if (m_nRefusalsTold > kMaxRefusalsTold) return;
    if (++m_nRefusalsTold > kMaxRefusalsTold)
        platform::Warn("further names of " + ShownName() + " are not fetched, without a word");
    else
        platform::Warn(std::string("the ") + what + " \"" + name + "\" is not fetched: " + why);
}

void CDunelView::OnFetchInline(SoWWWInline* node) {
    if (!node) return;
    const std::string url = node->getFullURLName().getString();
    if (m_nInlineRequestsMade >= world::kMaxInlineRequests) {
        TellRefusal("inline", url,
                    "the world has asked for " + std::to_string(world::kMaxInlineRequests));
        return;
    }
    std::string why;
    if (world::QueueInlineRequest(m_inlineRequests, node, url, NamesBase(), InstanceOf(*this),
                                  m_pReadChain ? *m_pReadChain : std::vector<std::string>{}, &why))
        ++m_nInlineRequestsMade;
    else
        TellRefusal("inline", url, why);
}

void CDunelView::OnFetchTexture(SoTexture2* node) {
    if (!node) return;
    const std::string name = node->filename.getValue().getString();
    if (m_nTextureRequestsMade >= world::kMaxTextureRequests) {
        node->filename.setValue("");
        if (!name.empty())
            TellRefusal("texture", name,
                        "the world has asked for " + std::to_string(world::kMaxTextureRequests));
        return;
    }
    std::string why;
    const std::string base = m_pReadChain ? m_pReadChain->back() : std::string();
    if (world::QueueTextureRequest(m_textureRequests, node, NamesBase(), InstanceOf(*this), base,
                                   &why))
        ++m_nTextureRequestsMade;
    else if (!why.empty())
        TellRefusal("texture", name, why);
}

int CDunelView::OnUrlDownloaded(const std::string& url, const std::string& localFile) {
    world::PublishReadiness(*this, true);  // what came is attached or decoded on a tick
    if (world::MatchInlineDelivery(m_inlineRequests, url, localFile, NamesBase())) return 1;
    if (OnTextureDownloaded(url, localFile)) return 1;
    auto it = std::find(m_abandonedUrls.begin(), m_abandonedUrls.end(), url);
    if (it != m_abandonedUrls.end()) {
        // Asked for a world that is gone: neither attached nor opened.
        m_abandonedUrls.erase(it);
        return 1;
    }
    return 0;
}

int CDunelView::OnTextureDownloaded(const std::string& url, const std::string& localFile) {
    return world::MatchTextureDelivery(m_textureRequests, url, localFile, NamesBase()) ? 1 : 0;
}

void CDunelView::PumpInlineRequests() {
    bool redraw = false;
    world::PumpInlineQueue(
        m_inlineRequests, [this, &redraw](CUrlRequest& req) { redraw |= AttachInline(req); },
        world::kMaxInlinesPerTick);
    if (redraw) Refresh(false);  // one picture for the tick's inlines
}

void CDunelView::PumpTextureRequests() {
    world::PumpTextureQueue(m_textureRequests, m_bDecodingTexture,
                            [this](CTextureRequest& req) { DecodeTexture(req); });
}

bool CDunelView::AttachInline(CUrlRequest& req) {
    if (!req.m_pNode) return false;
    std::string why;
    if (!world::IsRequestFile(req.m_strLocalFile, world::kMaxRequestFileBytes, &why)) {
        platform::Warn("the inline " + req.m_strUrl + " is not read: " + why);
        return false;
    }
    // The hooks are this view's while its inline is read (another view may have loaded
    // since): the names inside reach this world's queues, resolved against the inline.
    SoWWWInline::setFetchURLCallBack(&CDunelView::FetchInlineCallback, this);
    SoHookTexture2::setFetchURLCallBack(&CDunelView::FetchTextureCallback, this);
    if (world::IsSoundInline(req.m_strLocalFile)) {
        world::ResetSoundInline(req.m_pNode);
        m_soundPlayer.SetFile(req.m_strLocalFile, nullptr);
        m_soundPlayer.Play();
        return false;
    }
    std::vector<std::string> chain = req.m_chain;
    chain.push_back(req.m_strFileUrl);
    const std::vector<std::string>* outer = m_pReadChain;
    m_pReadChain = &chain;
    // A file that does not read leaves the inline empty; it is not offered again.
    SoNode* root = m_pViewer ? m_pViewer->GetScene() : nullptr;
    const bool attached =
        world::AttachInlineFile(root, req.m_pNode, req.m_strLocalFile, &m_sceneSize);
    m_pReadChain = outer;
    return attached;
}

void CDunelView::DecodeTexture(CTextureRequest& req) {
    std::string why;
    if (!world::IsRequestFile(req.m_strLocalFile, world::kMaxImageFileBytes, &why)) {
        platform::Warn("the texture " + req.m_strUrl + " is not read: " + why);
        return;
    }
    world::TextureStore store{m_worldImages, req.m_strUrl};
    const world::TextureDecodeResult r = world::DecodeTextureFile(
        req.m_pNode, req.m_strLocalFile,
        [](const std::function<void()>& handOver) {
            SoHookTexture2::Lifted lifted;
            handOver();
        },
        &store);
    if (r == world::TextureDecodeResult::Decoded || r == world::TextureDecodeResult::ToSceneLibrary)
        Refresh(false);
    else if (r == world::TextureDecodeResult::PastCap)
        platform::Warn(world::PastImageCap("the texture " + req.m_strUrl));
    else if (r == world::TextureDecodeResult::Failed &&
             world::TextureKindOf(req.m_strLocalFile) == world::TextureFileKind::SgiRgb)
        world::WarnDamagedSgiImage(req.m_strUrl);
}

void CDunelView::CancelInlineRequests() {
    SoWWWInline::setFetchURLCallBack(nullptr, nullptr);
    RememberOutstanding(m_inlineRequests, m_abandonedUrls);
    world::CancelInlineQueue(m_inlineRequests);
    m_nInlineRequestsMade = 0;
    m_nRefusalsTold = 0;
}

void CDunelView::CancelTextureRequests() {
    // The texture hook stays: without it the library would read texture names itself,
    // from anywhere on the disk.
    SoHookTexture2::setFetchURLCallBack(&CDunelView::FetchTextureCallback, this);
    RememberOutstanding(m_textureRequests, m_abandonedUrls);
    world::CancelTextureQueue(m_textureRequests);
    m_worldImages.Clear();  // the nodes showing them keep theirs
    m_nTextureRequestsMade = 0;
    m_nRefusalsTold = 0;
}

wxBitmap* CDunelView::LoadBackgroundImage(const std::string& file) {
    // The old bitmap goes whether or not the new one loads.
    delete m_pBackgroundBitmap;
    m_pBackgroundBitmap = nullptr;
    // The name is a file on this machine: only a local world may name one.
    if (!world::IsLocalUrl(m_strCurrentUrl)) {
        platform::Warn("the background image \"" + file +
                       "\" is not read: a world from the network may not name local files");
        return nullptr;
    }
    int w = 0, h = 0;
    const int64_t room = m_worldImages.Room();
    wxBitmap* bitmap = world::LoadBackgroundBitmap(file, &w, &h, room);
    const int64_t tiledBytes = int64_t(w) * h * 3 * 9;
    if (bitmap) {
        m_worldImages.Count(tiledBytes);
        m_nBackgroundWidth = w;
        m_nBackgroundHeight = h;
    } else if (tiledBytes > room) {
        platform::Warn(world::PastImageCap("the background image \"" + file + "\""));
    }
    return bitmap;
}
