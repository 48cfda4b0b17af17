// The view's side of inline and texture downloads: the two hooks' work, the deliveries
// from the web browser, the two pumps of the view timer, cancelling, and putting a
// fetched inline, texture or background image where it belongs.
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoWWWInline.h>
#include <wx/bitmap.h>

#include <algorithm>

#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/TextureHook.h"
#include "world/ViewFrame.h"
#include "world/ViewReadiness.h"
#include "world/download/DownloadRequests.h"
#include "world/download/InlineAttach.h"
#include "world/image/BackgroundBitmap.h"
#include "world/image/TextureDecode.h"

namespace {

// Deliveries still owed for cancelled requests are remembered up to this many URLs.
constexpr size_t kMaxAbandonedUrls = 256;

void RemoveTextureHook() {
    SoHookTexture2::setFetchURLCallBack(nullptr, nullptr);
}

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
    return CViewFrame::Exists(view.m_pFrame) ? view.m_pFrame->GetInstance() : nullptr;
}

}  // namespace

void CDunelView::OnFetchInline(SoWWWInline* node) {
    if (!node) return;
    world::QueueInlineRequest(m_inlineRequests, node, node->getFullURLName().getString(),
                              m_strCurrentUrl, InstanceOf(*this));
}

void CDunelView::OnFetchTexture(SoTexture2* node) {
    world::QueueTextureRequest(m_textureRequests, node, m_strCurrentUrl, InstanceOf(*this),
                               RemoveTextureHook);
}

int CDunelView::OnUrlDownloaded(const std::string& url, const std::string& localFile) {
    world::PublishReadiness(*this, true);  // what came is attached or decoded on a tick
    if (world::MatchInlineDelivery(m_inlineRequests, url, localFile, m_strCurrentUrl)) return 1;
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
    return world::MatchTextureDelivery(m_textureRequests, url, localFile, m_strCurrentUrl) ? 1 : 0;
}

void CDunelView::PumpInlineRequests() {
    world::PumpInlineQueue(m_inlineRequests, [this](CUrlRequest& req) { AttachInline(req); });
}

void CDunelView::PumpTextureRequests() {
    world::PumpTextureQueue(m_textureRequests, m_bDecodingTexture,
                            [this](CTextureRequest& req) { DecodeTexture(req); });
}

void CDunelView::AttachInline(CUrlRequest& req) {
    if (!req.m_pNode) return;
    if (world::IsSoundInline(req.m_strLocalFile)) {
        SoWWWInline::setFetchURLCallBack(&CDunelView::FetchInlineCallback, this);
        world::ResetSoundInline(req.m_pNode);
        m_soundPlayer.SetFile(req.m_strLocalFile, nullptr);
        m_soundPlayer.Play();
        return;
    }
    // A file that does not read leaves the inline empty; it is not offered again.
    SoNode* root = m_pViewer ? m_pViewer->GetScene() : nullptr;
    if (world::AttachInlineFile(root, req.m_pNode, req.m_strLocalFile)) Refresh(false);
}

void CDunelView::DecodeTexture(CTextureRequest& req) {
    const world::TextureDecodeResult r =
        world::DecodeTextureFile(req.m_pNode, req.m_strLocalFile, RemoveTextureHook);
    if (r == world::TextureDecodeResult::Decoded || r == world::TextureDecodeResult::ToSceneLibrary)
        Refresh(false);
}

void CDunelView::CancelInlineRequests() {
    SoWWWInline::setFetchURLCallBack(nullptr, nullptr);
    RememberOutstanding(m_inlineRequests, m_abandonedUrls);
    world::CancelInlineQueue(m_inlineRequests);
}

void CDunelView::CancelTextureRequests() {
    RemoveTextureHook();
    RememberOutstanding(m_textureRequests, m_abandonedUrls);
    world::CancelTextureQueue(m_textureRequests);
}

wxBitmap* CDunelView::LoadBackgroundImage(const std::string& file) {
    // The old bitmap goes whether or not the new one loads.
    delete m_pBackgroundBitmap;
    m_pBackgroundBitmap = nullptr;
    int w = 0, h = 0;
    wxBitmap* bitmap = world::LoadBackgroundBitmap(file, &w, &h);
    if (bitmap) {
        m_nBackgroundWidth = w;
        m_nBackgroundHeight = h;
    }
    return bitmap;
}
