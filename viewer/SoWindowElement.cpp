// SoWindowElement: our traversal-state element for the window events come from.
#include "viewer/SoWindowElement.h"

#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/misc/SoState.h>

// Carries four borrowed pointers (window, GL context, drawable, render action) through a scene
// traversal, so a node handling an event can read where it came from. initClass registers the
// element and enables it for the handle-event action; set then writes the pointers and get reads
// them back. A state that lacks the element makes set do nothing and get return nulls.
SO_ELEMENT_SOURCE(SoWindowElement);

void SoWindowElement::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SO_ELEMENT_INIT_CLASS(SoWindowElement, inherited);
    SO_ENABLE(SoHandleEventAction, SoWindowElement);
}

SoWindowElement::~SoWindowElement() = default;

void SoWindowElement::init(SoState* state) {
    inherited::init(state);
    m_window = nullptr;
    m_context = nullptr;
    m_drawable = nullptr;
    m_glRenderAction = nullptr;
}

SbBool SoWindowElement::matches(const SoElement*) const {
    // Not used for caching.
    return FALSE;
}

SoElement* SoWindowElement::copyMatchInfo() const {
    return nullptr;
}

void SoWindowElement::set(SoState* state, wxWindow* window, wxGLContext* context, void* drawable,
                          SoGLRenderAction* action) {
    if (!state || !state->isElementEnabled(classStackIndex)) return;
    // Fetched without a push, so the values are written into the current entry in place and a
    // separator does not bring back earlier ones.
    auto* e = static_cast<SoWindowElement*>(state->getElementNoPush(classStackIndex));
    if (!e) return;
    e->m_window = window;
    e->m_context = context;
    e->m_drawable = drawable;
    e->m_glRenderAction = action;
}

void SoWindowElement::get(SoState* state, wxWindow*& window, wxGLContext*& context, void*& drawable,
                          SoGLRenderAction*& action) {
    // Cleared first, so each early return leaves the caller with nulls.
    window = nullptr;
    context = nullptr;
    drawable = nullptr;
    action = nullptr;
    if (!state || !state->isElementEnabled(classStackIndex)) return;
    auto* e = static_cast<const SoWindowElement*>(state->getConstElement(classStackIndex));
    if (!e) return;
    window = e->m_window;
    context = e->m_context;
    drawable = e->m_drawable;
    action = e->m_glRenderAction;
}
