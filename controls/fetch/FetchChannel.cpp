/*
 * Turns calls made on a fetch thread into callbacks posted to the user-interface thread. Each
 * callback holds the channel by shared_ptr and looks at m_owner only when it runs, so a Detach
 * that came after the post still stops it. The lock covers just the progress text and its flag.
 */
#include "controls/fetch/FetchChannel.h"

#include "platform/MessageBox.h"
#include "platform/Ui.h"

namespace controls {

void FetchChannel::ShowText(const std::shared_ptr<FetchChannel>& self, const std::string& text) {
    if (!self) return;
    {
        // A progress text still on its way is older than this one.
        std::lock_guard<std::mutex> l(self->m_lock);
        self->m_progress.clear();
    }
    platform::PostToUi([self, text] {
        if (self->m_owner) self->m_owner->ShowFetchText(text);
    });
}

// A callback already posted still runs; it finds the text empty and shows nothing.
void FetchChannel::DropProgress() {
    std::lock_guard<std::mutex> l(m_lock);
    m_progress.clear();
}

void FetchChannel::ShowProgress(const std::shared_ptr<FetchChannel>& self,
                                const std::string& text) {
    if (!self) return;
    {
        std::lock_guard<std::mutex> l(self->m_lock);
        self->m_progress = text;
        // One callback serves several texts: if "10%", "20%" and "30%" arrive before it runs, only
        // "30%" is shown.
        if (self->m_textPosted) return;
        self->m_textPosted = true;
    }
    platform::PostToUi([self] {
        std::string text;
        {
            std::lock_guard<std::mutex> l(self->m_lock);
            // Text and flag change under one lock, so a text stored afterwards posts its own
            // callback and is not lost.
            text.swap(self->m_progress);
            self->m_textPosted = false;
        }
        if (self->m_owner && !text.empty()) self->m_owner->ShowFetchText(text);
    });
}

void FetchChannel::Beep(const std::shared_ptr<FetchChannel>& self, unsigned type) {
    if (!self) return;
    platform::PostToUi([self, type] {
        if (self->m_owner) platform::MessageBeep(type);
    });
}

void FetchChannel::Finished(const std::shared_ptr<FetchChannel>& self, const std::string& file,
                            const std::string& url) {
    if (!self) return;
    platform::PostToUi([self, file, url] {
        if (self->m_owner) self->m_owner->FetchFinished(file, url);
    });
}

void FetchChannel::Failed(const std::shared_ptr<FetchChannel>& self) {
    if (!self) return;
    platform::PostToUi([self] {
        if (self->m_owner) self->m_owner->FetchFailed();
    });
}

}  // namespace controls
