// The navigation controls' test program: its frames and its environment.
#include "NavControlsGui.h"

namespace navgui {

Instance g_a;
Instance g_b;
wxFrame* g_lampsTop = nullptr;
uint64_t g_now = 1000000;
std::vector<std::string> g_boxes;

namespace {

// Fills in one instance from a freshly started frame. Each ASSERT leaves just this function, and
// the order matters: the frame must exist before its view is read, and the view before its
// positions are counted. A step that fails leaves the later fields null, and the tests use those
// fields without checking them.
void Start(Instance& in, const wxPoint& at, const wxSize& client) {
    in.frame = wxtest::StartFrameIn(in.top, wxtest::SourcePath("examples/viewpoints.wrl"), client);
    ASSERT_NE(in.frame, nullptr);
    in.top->Move(at);
    CMainFrame& f = *in.frame;
    in.view = f.GetView();
    ASSERT_NE(in.view, nullptr);
    in.padBar = f.m_pPadBar;
    in.navBar = f.m_pNavBar;
    in.lookup = testsupport::Probe(f).m_pLookupPad;
    in.pad = testsupport::Probe(f).m_pNavPad;
    in.elev = testsupport::Probe(f).m_pElevPad;
    in.dial = testsupport::Probe(f).m_pHorizonPad;
    in.next = testsupport::Probe(f).m_pNextViewButton;
    in.prev = testsupport::Probe(f).m_pPrevViewButton;
    in.buttons = {testsupport::Probe(f).m_pResetButton,     testsupport::Probe(f).m_pWalkButton,
                  testsupport::Probe(f).m_pModelButton,     testsupport::Probe(f).m_pFlyButton,
                  testsupport::Probe(f).m_pPositionsButton, testsupport::Probe(f).m_pOptionsButton};
    for (wxWindow* w : {static_cast<wxWindow*>(in.lookup), static_cast<wxWindow*>(in.pad),
                        static_cast<wxWindow*>(in.elev), static_cast<wxWindow*>(in.dial),
                        static_cast<wxWindow*>(in.next), static_cast<wxWindow*>(in.prev)})
        ASSERT_NE(w, nullptr);
    for (CNavBitmapButton* b : in.buttons) ASSERT_NE(b, nullptr);
    ASSERT_EQ(testsupport::Probe(*in.view).m_worldPositions.GetCount(), 4);
}

class GuiEnvironment : public wxtest::Environment {
public:
    GuiEnvironment() : wxtest::Environment("nav_controls_gui", true) {}
    void SetUp() override {
        wxtest::Environment::SetUp();
        if (!Started()) return;
        wxtest::UseTempWorkDir("tolmen-navcontrols");
        // Keeps a message box from waiting for a user: the text is stored as "caption: text" and
        // the caller is told OK was pressed. The fixture empties g_boxes before each test, so a
        // test sees just its own boxes.
        platform::SetMessageSink([](const std::string& text, const std::string& caption, unsigned) {
            g_boxes.push_back(caption + ": " + text);
            return platform::IDOK;
        });
        platform::SetBeepSink([](unsigned) {});
        platform::SetWaveDeviceSetting("virtual");
        Start(g_a, wxPoint(0, 0), wxSize(640, 480));
        Start(g_b, wxPoint(660, 0), wxSize(420, 320));
        g_lampsTop = new wxFrame(nullptr, wxID_ANY, "Lamps", wxPoint(660, 400));
        g_lampsTop->SetClientSize(300, 220);
        g_lampsTop->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        g_lampsTop->Show();
        PumpFor(500);
    }
    void TearDown() override {
        platform::SetClockForTests(nullptr);
        // When the environment did not start, SetUp returned before making the windows, so these
        // pointers can still be null here. The pumping afterwards lets the closed frames be
        // destroyed before the base class takes the environment down.
        for (wxFrame* top : {g_a.top, g_b.top, g_lampsTop})
            if (top) top->Close(true);
        PumpFor(200);
        wxtest::Environment::TearDown();
    }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

}  // namespace navgui
