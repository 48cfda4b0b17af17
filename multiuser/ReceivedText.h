// Text that comes from other users (chat lines, handles, profile details, file names)
// made fit to show: on the sender's one line, in UTF-8, and no longer than what the
// chat bar's In box keeps. A peer's line breaks would otherwise start lines that look
// like another user's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace multiuser {

// What the In box keeps, in characters; a user's queue of received texts keeps as many
// bytes.
constexpr size_t kMaxShownText = 256 * 1024;

// `text` on one line, as UTF-8: read as UTF-8 when it is valid UTF-8, else as Latin-1
// (as the In box reads it); every control character and every line or paragraph
// separator becomes a space. At most maxBytes bytes, never half a character.
std::string OneLine(const std::string& text, size_t maxBytes = SIZE_MAX);

}  // namespace multiuser
