// View operations whose work belongs to pieces not built yet: downloads, background
// images, avatars and the dialogs. Each keeps its final name and
// does the least that keeps the world loader and the timer correct.
#include <Inventor/nodes/SoWWWInline.h>
#include <wx/bitmap.h>

#include "world/DunelView.h"
#include "world/TextureHook.h"
#include "world/download/DownloadRequests.h"
#include "world/image/BackgroundBitmap.h"

// The walk height kept with the options; the options code defines the real one.
__attribute__((weak)) float g_savedWalkHeight = 1.6f;

void CDunelView::OnFetchInline(SoWWWInline*) {}

// Leaves the name alone: the scene library reads the texture itself.
void CDunelView::OnFetchTexture(SoTexture2*) {}

int CDunelView::OnUrlDownloaded(const std::string& url, const std::string& localFile)
{
    return OnTextureDownloaded(url, localFile);
}

int CDunelView::OnTextureDownloaded(const std::string&, const std::string&) { return 0; }

void CDunelView::PumpInlineRequests() {}
void CDunelView::PumpTextureRequests() {}

void CDunelView::CancelInlineRequests()
{
    SoWWWInline::setFetchURLCallBack(nullptr, nullptr);
    tolmen::CancelInlineQueue(m_inlineRequests);
}

void CDunelView::CancelTextureRequests()
{
    SoHookTexture2::setFetchURLCallBack(nullptr, nullptr);
    tolmen::CancelTextureQueue(m_textureRequests);
}

// The previous bitmap goes whether or not the new image loads.
wxBitmap* CDunelView::LoadBackgroundImage(const std::string& file)
{
    delete m_pBackgroundBitmap;
    m_pBackgroundBitmap = nullptr;
    int w = 0, h = 0;
    wxBitmap* bitmap = tolmen::LoadBackgroundBitmap(file, &w, &h);
    if (bitmap) {
        m_nBackgroundWidth = w;
        m_nBackgroundHeight = h;
    }
    return bitmap;
}

void CDunelView::RemoveAvatarsFromScene() {}
void CDunelView::OnStartMultiuser() {}
void CDunelView::OnEndMultiuser() {}
void CDunelView::OnMultiuserOptions() {}
void CDunelView::OnViewingOptions() {}
