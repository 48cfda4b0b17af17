#include "world/TextureHook.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>

#include <map>

namespace {
SoTexture2FetchURLCB* s_fetchCb = nullptr;
void* s_fetchUserData = nullptr;
// The first node showing each shared image, whose GL texture the others draw with (each
// of those holds a reference on it, so it lives while they do). Never destroyed: nodes
// may go after the program's statics.
std::map<const world::DecodedImage*, SoHookTexture2*>& GlSources() {
    static auto* sources = new std::map<const world::DecodedImage*, SoHookTexture2*>;
    return *sources;
}
}  // namespace

SO_NODE_SOURCE(SoHookTexture2)

void SoHookTexture2::initClass() {
    if (classTypeId != SoType::badType()) return;
    SO_NODE_INIT_CLASS(SoHookTexture2, SoTexture2, "Texture2");
    SoType::overrideType(SoTexture2::getClassTypeId(), &SoHookTexture2::createInstance);
}

SoHookTexture2::SoHookTexture2() {
    SO_NODE_CONSTRUCTOR(SoHookTexture2);
    // Written out as a plain Texture2, with no field declarations.
    isBuiltIn = TRUE;
}

SoHookTexture2::~SoHookTexture2() {
    if (m_glSource) m_glSource->unref();
    auto& sources = GlSources();
    const auto it = sources.find(m_shown.get());
    if (it != sources.end() && it->second == this) sources.erase(it);
}

void SoHookTexture2::setFetchURLCallBack(SoTexture2FetchURLCB* cb, void* userData) {
    s_fetchCb = cb;
    s_fetchUserData = cb ? userData : nullptr;
}

SoTexture2FetchURLCB* SoHookTexture2::getFetchURLCallBack() {
    return s_fetchCb;
}

void* SoHookTexture2::getFetchURLUserData() {
    return s_fetchUserData;
}

SoHookTexture2::Lifted::Lifted() : m_cb(s_fetchCb), m_userData(s_fetchUserData) {
    setFetchURLCallBack(nullptr, nullptr);
}

SoHookTexture2::Lifted::~Lifted() {
    setFetchURLCallBack(m_cb, m_userData);
}

void SoHookTexture2::showImage(world::SharedImage shown) {
    if (!shown || shown == m_shown) return;
    // The decoders refuse sides beyond 16 bits, so the sizes fit the field.
    image.setValue(SbVec2s(short(shown->Width()), short(shown->Height())), shown->Components(),
                   shown->Pixels(), SoSFImage::NO_COPY);
    auto& sources = GlSources();
    const auto mine = sources.find(m_shown.get());
    if (mine != sources.end() && mine->second == this) sources.erase(mine);
    if (m_glSource) m_glSource->unref();
    m_glSource = nullptr;
    const auto source = sources.find(shown.get());
    if (source == sources.end()) {
        sources[shown.get()] = this;
    } else {
        m_glSource = source->second;
        m_glSource->ref();
    }
    m_shown = std::move(shown);  // the pixels shown before may go now
}

bool SoHookTexture2::drawsAs(const SoHookTexture2& other) const {
    return m_shown == other.m_shown && wrapS.getValue() == other.wrapS.getValue() &&
           wrapT.getValue() == other.wrapT.getValue() &&
           model.getValue() == other.model.getValue() &&
           blendColor.getValue() == other.blendColor.getValue();
}

void SoHookTexture2::GLRender(SoGLRenderAction* action) {
    if (m_glSource && drawsAs(*m_glSource))
        m_glSource->inherited::GLRender(action);
    else
        inherited::GLRender(action);
}

SbBool SoHookTexture2::readInstance(SoInput* in, unsigned short flags) {
    if (!s_fetchCb) return inherited::readInstance(in, flags);

    // Read the fields without letting the file-name sensor load the image yet.
    const SbBool notify = filename.isNotifyEnabled();
    filename.enableNotify(FALSE);
    const SbBool ok = SoTexture::readInstance(in, flags);
    filename.enableNotify(notify);
    setReadStatus(static_cast<int>(ok));
    if (!ok) return FALSE;
    const SbString original = filename.getValue();
    if (filename.isDefault() || original.getLength() == 0) return TRUE;

    SbString name = original;
    if (SoTexture2FetchURLCB* cb = s_fetchCb) cb(&name, s_fetchUserData, this);
    // A hook that set the field itself has had its way already (the sensor ran).
    if (filename.getValue() != original) return TRUE;
    if (name != original)
        filename.setValue(name);  // the sensor loads the rewritten name, or nothing
    else
        filename.touch();  // the sensor loads the name as read
    return TRUE;
}
