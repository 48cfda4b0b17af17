// Message boxes a test looks at instead of a person: while a BoxRecorder lives, every box
// is recorded and answered, and the sink before it comes back when it goes.
#pragma once

#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace testsupport {

class BoxRecorder {
public:
    // As an answer: each box's default button.
    static constexpr int kDefaultAnswer = 0;

    // Each box is answered with `answer`.
    explicit BoxRecorder(int answer = platform::IDOK) {
        m_prev = platform::SetMessageSink(
            [this, answer](const std::string& text, const std::string& caption, unsigned f) {
                boxes.push_back(text);
                captions.push_back(caption);
                flags.push_back(f);
                return answer == kDefaultAnswer ? platform::DefaultAnswer(f) : answer;
            });
    }
    ~BoxRecorder() { platform::SetMessageSink(m_prev); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    void Clear() {
        boxes.clear();
        captions.clear();
        flags.clear();
    }

    std::vector<std::string> boxes;     // the texts, in order
    std::vector<std::string> captions;  // their captions
    std::vector<unsigned> flags;        // their buttons and icons

private:
    platform::MessageSink m_prev;
};

}  // namespace testsupport
