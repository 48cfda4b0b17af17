/*
 * Keeps a reference-counted scene root for each document and sets up the scene library once per
 * process, before the first root is created. The derived document registers with the application
 * and with the frame's page, and its destructor withdraws both. Its new and close handlers look up
 * the view through the page at each call and reset the stored positions there. Application, page,
 * view and history may each be absent, so they are tested before use.
 */
#include "world/DunelDoc.h"

#include <cstring>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include "platform/Browser.h"
#include "platform/Paths.h"
#include "platform/SceneImageReader.h"
#include "platform/SceneLibrary.h"
#include "world/DunelView.h"
#include "world/TextureHook.h"
#include "world/ViewApp.h"
#include "world/ViewFrame.h"
#include "world/download/DownloadRequests.h"
#include "world/image/TextureDecode.h"

namespace {
bool s_bInventorStarted = false;
}

// Tabs as in the original text.
const char* const CDunelDoc::kBuiltInLogoScene =
    "Separator {\t\t       DEF Viewer Info {         string  walk\t    }}";

SoMFCDoc::SoMFCDoc() {
    // Must come first: a node can be created only after the library is initialised.
    InitInventorOnce();
    m_pRoot = new SoSeparator;
    m_pRoot->ref();
}

SoMFCDoc::~SoMFCDoc() {
    if (m_pRoot) m_pRoot->unref();
}

int SoMFCDoc::InitInventorOnce() {
    if (s_bInventorStarted) return 1;
    platform::DisableSceneTypeLoading();
    platform::NameSceneImageReader();
    SoInteraction::init();
    SoSeparator::setNumRenderCaches(4);
    // Registering a node class needs the library's type system, so this follows
    // SoInteraction::init.
    SoHookTexture2::initClass();
    world::InstallSceneImageReaders();
    // Download requests ask the web browser for a stream back to this instance.
    world::SetRequestGetUrlFunction(
        [](NPP instance, const std::string& url) { NPN_GetURL(instance, url.c_str(), nullptr); });
    s_bInventorStarted = true;
    return 1;
}

bool SoMFCDoc::IsInventorStarted() {
    return s_bInventorStarted;
}

int SoMFCDoc::OnNewDocument() {
    return 1;
}

int SoMFCDoc::OnSaveDocument(const std::string& path) {
    SoWriteAction action;
    SoOutput* out = action.getOutput();
    // On failure nothing has been written, and the caller gets 0.
    if (!out->openFile(path.c_str())) return 0;
    action.apply(m_pRoot);
    out->closeFile();
    return 1;
}

CDunelDoc::CDunelDoc() {
    if (CViewApp* app = CViewApp::Get()) {
        app->SetCurrentDocument(this);
        m_pFrame = app->CurrentFrame();
    }
    if (auto* page = m_pFrame.Get<world::PageHost>()) page->SetDocument(this);
}

CDunelDoc::~CDunelDoc() {
    if (CViewApp* app = CViewApp::Get()) app->ForgetDocument(this);
    auto* page = m_pFrame.Get<world::PageHost>();
    // Another document may have taken over the page since, so the link is cleared only if it still
    // points here.
    if (page && page->GetDocument() == this) page->SetDocument(nullptr);
}

std::string CDunelDoc::LogoPath() {
    const std::string dir = platform::InstallDir();
    return dir.empty() ? std::string("logo.wrl") : platform::JoinPath(dir, "logo.wrl");
}

int CDunelDoc::OnNewDocument() {
    if (!SoMFCDoc::OnNewDocument()) return 0;

    // Read the logo world only to prove the reader works; the scene is not kept.
    SoInput in;
    const std::string logo = LogoPath();
    // TRUE makes a missing file acceptable without an error message; the built-in text is then
    // parsed instead.
    if (!in.openFile(logo.c_str(), TRUE))
        in.setBuffer(kBuiltInLogoScene, std::strlen(kBuiltInLogoScene));
    SoSeparator* logoScene = SoDB::readAll(&in);
    if (!logoScene) return 0;
    in.closeFile();
    // The scene arrives with a reference count of zero; taking and dropping one reference deletes
    // it.
    logoScene->ref();
    logoScene->unref();

    auto* page = m_pFrame.Get<world::PageHost>();
    CDunelView* view = page ? page->GetView() : nullptr;
    if (view) {
        view->m_bViewpointsCollected = 0;
        view->ClearPositions();
        view->m_userPositions.ReadCamerasIni();
    }
    return 1;
}

int CDunelDoc::OnOpenDocument(const std::string&) {
    // Reached only while the frame has no view; worlds are opened by the view.
    return 0;
}

int CDunelDoc::OnSaveDocument(const std::string& path) {
    return SoMFCDoc::OnSaveDocument(path);
}

void CDunelDoc::OnCloseDocument() {
    auto* page = m_pFrame.Get<world::PageHost>();
    CDunelView* view = page ? page->GetView() : nullptr;
    if (!view) return;
    view->ClearPositions();
    auto* history = m_pFrame.Get<world::UrlHistory>();
    if (history && history->UrlBarShown()) history->HistoryClear();
    if (!view->m_bBusy) view->m_userPositions.ReadCamerasIni();
}
