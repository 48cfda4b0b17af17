// The world's GUI test program: its view and its environment.
#include "WorldGui.h"

namespace worldgui {

std::vector<Box> g_boxes;
std::function<void()> g_whileBoxUp;
std::vector<unsigned> g_beeps;
CDunelView* g_view = nullptr;
std::string g_dir;

namespace {

wxFrame* g_frame = nullptr;
CDunelDoc* g_doc = nullptr;

class GuiEnvironment : public wxtest::Environment {
public:
    GuiEnvironment() : wxtest::Environment("world_gui", true) {}
    void SetUp() override {
        wxtest::Environment::SetUp();
        if (!Started()) return;
        g_dir = wxtest::UseTempWorkDir("tolmen-worldgui");

        platform::SetMessageSink([](const std::string& text, const std::string& caption, unsigned) {
            // The flag is read as the box comes up, before the hook can change it. g_view is
            // tested for null because the sink is installed before the view is opened.
            g_boxes.push_back({text, caption, g_view && static_cast<bool>(g_view->m_bBusy)});
            if (g_whileBoxUp) {
                // The hook is copied out and cleared before it runs, so it serves one box: another
                // box raised inside fn finds nothing to call.
                auto fn = g_whileBoxUp;
                g_whileBoxUp = nullptr;
                fn();
            }
            return platform::IDOK;
        });
        platform::SetBeepSink([](unsigned type) { g_beeps.push_back(type); });

        g_doc = new CDunelDoc;
        g_view = wxtest::OpenView(g_frame, g_doc, "Tolmen world test", 300, 300);
        ASSERT_NE(g_view, nullptr);
        ASSERT_NE(g_view->GetViewer(), nullptr);
    }
    void TearDown() override {
        wxtest::CloseView(g_frame);
        // The message sink stays installed and reads g_view, so the pointer goes null as soon as
        // the view is closed.
        g_view = nullptr;
        delete g_doc;
        wxtest::Environment::TearDown();
    }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

}  // namespace worldgui
