// The texture file-name hook. Coin's Texture2 node has no such hook, so we put our
// own subclass in its place for the file reader (SoType::overrideType, file-format
// name kept "Texture2"): while a file is read, after its fields are in and before
// the image is loaded, the node calls the installed hook with its file name. The
// hook may rewrite the name; an empty name loads nothing and the read counts as done.
// A hook that removes itself while it runs stays removed.
#pragma once
#include <Inventor/SbString.h>
#include <Inventor/nodes/SoTexture2.h>

#include "world/image/WorldImages.h"

// filename: the name about to be read; the hook may change it.
typedef void SoTexture2FetchURLCB(SbString* filename, void* userData, SoTexture2* node);

class SoHookTexture2 : public SoTexture2 {
    typedef SoTexture2 inherited;
    SO_NODE_HEADER(SoHookTexture2);

public:
    // Registers the class and puts it in Texture2's place for reading. Needs a
    // started scene database; idempotent.
    static void initClass();
    SoHookTexture2();

    // nullptr removes the hook.
    static void setFetchURLCallBack(SoTexture2FetchURLCB* cb, void* userData);
    static SoTexture2FetchURLCB* getFetchURLCallBack();
    static void* getFetchURLUserData();

    // The hook is off while one of these lives and back as it was when it goes: for
    // handing one checked file to the library by name.
    class Lifted {
    public:
        Lifted();
        ~Lifted();
        Lifted(const Lifted&) = delete;
        Lifted& operator=(const Lifted&) = delete;

    private:
        SoTexture2FetchURLCB* m_cb;
        void* m_userData;
    };

    // Shows the image without copying it: the nodes naming one file share its pixels,
    // which each keeps for as long as it shows them, and the first node's GL texture.
    void showImage(world::SharedImage image);

    // Draws with the texture of the first node showing the same image (when this node's
    // wrap, model and blend colour are that node's too): one GL texture for all of them.
    void GLRender(SoGLRenderAction* action) override;

    const char* getFileFormatName() const override { return "Texture2"; }

protected:
    ~SoHookTexture2() override;
    SbBool readInstance(SoInput* in, unsigned short flags) override;

private:
    bool drawsAs(const SoHookTexture2& other) const;

    world::SharedImage m_shown;
    SoHookTexture2* m_glSource = nullptr;  // referenced; null: draws its own texture
};
