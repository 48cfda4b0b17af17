// The world's GUI test program: one view in a real window under Xvfb, its message boxes
// and beeps recorded, and the fixture that checks nothing stays busy after a test.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <Inventor/SbColor.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoWWWInline.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/init.h>
#include <wx/wx.h>

#include "platform/MessageBox.h"
#include "platform/ViewReadiness.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "support/FrameProbe.h"
#include "support/ViewProbe.h"
#include "support/ViewTestEnv.h"
#include "support/WxTestEnv.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"
#include "world/TextureHook.h"
#include "world/ViewReadiness.h"
#include "world/download/DownloadRequests.h"

// Xlib last, so that its macros (None, Status, Bool) reach none of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace worldgui {

struct Box {
    std::string text, caption;
    bool busyWhileUp;
};

extern std::vector<Box> g_boxes;
// Runs while a message box is "up": what a modal loop would dispatch meanwhile.
extern std::function<void()> g_whileBoxUp;
extern std::vector<unsigned> g_beeps;
extern CDunelView* g_view;
extern std::string g_dir;  // the program's work folder

using wxtest::PumpFor;
using wxtest::ReadFile;
using wxtest::SourcePath;
using wxtest::World;
using wxtest::WriteFile;

using testsupport::Exists;
using testsupport::Gzip;

inline int Load(const std::string& path, const std::string& url = "") {
    return wxtest::LoadWorld(g_view, path, url);
}

inline std::string WriteWorld(const std::string& name, const std::string& body) {
    return wxtest::WriteWorld(g_dir, name, body);
}

// Draws the view's picture into the back buffer and reads it (rows bottom-up, RGB).
inline std::vector<unsigned char> ReadViewPixels(int& w, int& h) {
    g_view->GetClientSize(&w, &h);
    SoMfcViewer* viewer = g_view->GetViewer();
    viewer->MakeCurrent();
    viewer->DrawScene();
    glFinish();
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return px;
}

inline void SavePng(const std::vector<unsigned char>& px, int w, int h, const std::string& path) {
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.GetData() + static_cast<size_t>(h - 1 - y) * w * 3,
                    &px[static_cast<size_t>(y) * w * 3], static_cast<size_t>(w) * 3);
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

class WorldGui : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        g_beeps.clear();
        ASSERT_EQ(g_view->m_bBusy.Count(), 0);
    }
    void TearDown() override {
        // Whatever a load did, nothing may stay raised.
        EXPECT_EQ(g_view->m_bBusy.Count(), 0);
        EXPECT_EQ(g_worldLoading.Count(), 0);
        EXPECT_EQ(g_decompressing.Count(), 0);
        EXPECT_EQ(g_cancellingRequests.Count(), 0);
        EXPECT_EQ(g_timerBusy.Count(), 0);
    }
    SoMfcViewer* Viewer() { return g_view->GetViewer(); }
};

constexpr const char* kCamera =
    "PerspectiveCamera { position 0 0 10 nearDistance 1 farDistance 21 }";

}  // namespace worldgui
