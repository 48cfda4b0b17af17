// What an update handler says about one command's user-interface element (menu item,
// bar control): enabled, checked, text. The frame and the view fill it; the wx side
// (CmdUIBridge.h) copies it onto a wxUpdateUIEvent. No wx here, so console tests can
// use it.
#pragma once
#include <string>

struct CCmdUI {
    explicit CCmdUI(int id = 0) : m_nID(id) {}

    void Enable(bool on = true) {
        m_bEnabled = on;
        m_bEnableChanged = true;
    }
    // 0 unchecked, 1 checked.
    void SetCheck(int check = 1) {
        m_nCheck = check ? 1 : 0;
        m_bCheckChanged = true;
    }
    void SetText(const std::string& text) {
        m_strText = text;
        m_bTextChanged = true;
    }

    int m_nID;
    bool m_bEnabled = true;
    bool m_bEnableChanged = false;
    int m_nCheck = 0;
    bool m_bCheckChanged = false;
    std::string m_strText;
    bool m_bTextChanged = false;
};
