// Our UTF-8 strings in and out of wx's strings (the dialogs' edit boxes and lists).
#pragma once
#include <string>

#include <wx/string.h>

namespace platform {

inline wxString FromUtf8(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}
inline std::string ToUtf8(const wxString& s) {
    return std::string(s.utf8_str());
}

}  // namespace platform
