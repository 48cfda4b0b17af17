// World documents. SoMFCDoc starts the scene library once per process and owns an
// empty scene root; CDunelDoc is the document of one plug-in instance, tied to its
// frame. Worlds the user sees are read by the view's loader (CDunelView::LoadWorld),
// not here: the document only reads the logo world to prove the reader works.
#pragma once
#include <string>

#include "world/ViewFrame.h"

class SoSeparator;

class SoMFCDoc {
public:
    // Starts the scene library (first document only) and makes an empty, referenced
    // root separator.
    SoMFCDoc();
    virtual ~SoMFCDoc();
    SoMFCDoc(const SoMFCDoc&) = delete;
    SoMFCDoc& operator=(const SoMFCDoc&) = delete;

    // Starts the scene database, node kits and draggers, four render caches per
    // separator and our texture-node override, once per process. Returns 1.
    static int InitInventorOnce();
    static bool IsInventorStarted();

    virtual void Serialize() {}
    // 1 success, 0 failure.
    virtual int OnNewDocument();
    // Writes m_pRoot to path as an Inventor/VRML file; 0 when it cannot be opened.
    virtual int OnSaveDocument(const std::string& path);

    // The document's scene root; the view gives it to its viewer when the view
    // window is created.
    SoSeparator* m_pRoot = nullptr;
};

class CDunelDoc : public SoMFCDoc {
public:
    // Registers itself as the application's current document and the current
    // frame's document.
    CDunelDoc();
    ~CDunelDoc() override;

    void Serialize() override {}
    // Reads the logo world (or the built-in scene when the logo file is missing) as
    // a test of the reader, then resets the view's positions. 0 when the logo file
    // exists but cannot be read.
    int OnNewDocument() override;
    // 0 when the frame has no view; worlds are otherwise opened by the view.
    virtual int OnOpenDocument(const std::string& path);
    int OnSaveDocument(const std::string& path) override;
    // Called when the frame closes with the view active: saves and clears the
    // positions, clears the location history; never destroys document or frame.
    virtual void OnCloseDocument();

    // Where the logo world is looked for: "logo.wrl" in the install directory.
    static std::string LogoPath();
    // Read when the logo file cannot be opened: an Info node named Viewer, "walk".
    static const char* const kBuiltInLogoScene;

    world::FrameRef m_pFrame;
};
