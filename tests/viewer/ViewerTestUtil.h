// Helpers for the viewer tests: Coin started once, scenes read from text.
#pragma once
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <string>

inline void InitCoinOnce() {
    static bool done = false;
    if (!done) {
        SoDB::init();
        SoInteraction::init();
        done = true;
    }
}

// Reads an Inventor / VRML 1.0 scene from text; the result is referenced once.
inline SoSeparator* ReadScene(const std::string& text) {
    InitCoinOnce();
    SoInput in;
    in.setBuffer(text.data(), text.size());
    SoSeparator* root = SoDB::readAll(&in);
    if (root) root->ref();
    return root;
}

// Header every VRML 1.0 scene starts with.
inline std::string Vrml(const std::string& body) {
    return "#VRML V1.0 ascii\n" + body;
}
