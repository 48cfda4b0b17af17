// Our UTF-8 strings in and out of wx's strings (the dialogs' edit boxes and lists).
#pragma once
#include <string>

#include <wx/string.h>

namespace platform {

inline wxString FromUtf8(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}
// As FromUtf8, but bytes that are not UTF-8 read as Latin-1 rather than vanishing
// (text that came from outside, or from an options file written by hand).
inline wxString FromUtf8OrLatin1(const std::string& s) {
    wxString text = wxString::FromUTF8(s.c_str());
    if (text.empty() && !s.empty()) text = wxString::From8BitData(s.c_str());
    return text;
}
inline std::string ToUtf8(const wxString& s) {
    return std::string(s.utf8_str());
}

}  // namespace platform
