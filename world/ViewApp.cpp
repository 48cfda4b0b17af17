/*
 * The last object constructed wins; destroying an earlier one leaves Get unchanged.
 */
#include "world/ViewApp.h"

namespace {
CViewApp* s_pApp = nullptr;
}

CViewApp* CViewApp::Get() {
    return s_pApp;
}

CViewApp::CViewApp() {
    s_pApp = this;
}

CViewApp::~CViewApp() {
    if (s_pApp == this) s_pApp = nullptr;
}
