// SoWindowElement: an element of the scene library's traversal state that tells nodes
// which window, GL context and render action the events come from. Coin has no such
// element on X11, so it is ours; enabled for the handle-event action.
#pragma once
#include <Inventor/elements/SoElement.h>
#include <Inventor/elements/SoSubElement.h>

class SoGLRenderAction;
class wxWindow;
class wxGLContext;

class SoWindowElement : public SoElement {
    typedef SoElement inherited;
    SO_ELEMENT_HEADER(SoWindowElement);

public:
    static void initClass();
    void init(SoState* state) override;
    SbBool matches(const SoElement* element) const override;
    SoElement* copyMatchInfo() const override;

    static void set(SoState* state, wxWindow* window, wxGLContext* context, void* drawable,
                    SoGLRenderAction* action);
    static void get(SoState* state, wxWindow*& window, wxGLContext*& context, void*& drawable,
                    SoGLRenderAction*& action);

protected:
    ~SoWindowElement() override;

    wxWindow* m_window = nullptr;
    wxGLContext* m_context = nullptr;
    void* m_drawable = nullptr;
    SoGLRenderAction* m_glRenderAction = nullptr;
};
