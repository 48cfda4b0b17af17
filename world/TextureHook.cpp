#include "world/TextureHook.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>

namespace {
SoTexture2FetchURLCB* s_fetchCb = nullptr;
void* s_fetchUserData = nullptr;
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

SoHookTexture2::~SoHookTexture2() = default;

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
