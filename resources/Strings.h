// The string table: one text per id. For a command or control id the part before
// the first '\n' is the message-line prompt and the part after it the tooltip; a
// text without '\n' is a prompt only. The text "\" \"" (quote, blank, quote) marks a
// placeholder. Texts are kept byte for byte, odd spellings and blanks included,
// since users and help pages know them as they are.
#pragma once
#include <string>

namespace res {

struct StringEntry {
    int id;
    const char* text;
};

// The whole table, sorted by nothing in particular; ids are unique.
extern const StringEntry kStringTable[];
extern const int kStringTableSize;

// The full text of an id, or nullptr when the table holds none.
const char* LoadString(int id);
// The message-line prompt: the text up to the first line break ("" when none).
std::string Prompt(int id);
// The tooltip: the text after the first line break ("" when none).
std::string Tooltip(int id);
// True when the id's text is the placeholder "\" \"".
bool IsPlaceholder(int id);

}  // namespace res
