// A TolmenStart frame is right from its first picture: before any input event the View
// menu checks the world's mode, collision and gravity as its Info settings give them,
// and the status bar's Gravity, Collision and mode panes show the same state; both
// follow every change after.
#include "Support.h"

#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"

#include <wx/menu.h>
#include <wx/statusbr.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens a world for each of the twelve combinations of three modes, collision on or off and
// gravity on or off, and compares what the frame displays with what those settings should give.
// Read takes a snapshot of the menu checks and status panes, Expected computes the same snapshot
// from the settings alone, and the test compares the two after the start and after each menu
// command. Both fill Marks by position, so the order of its fields matters: two swapped bools
// would still compile.
struct Marks {
    bool model, walk, fly, collision, gravity;
    std::string gravityPane, collisionPane, modePane;
};

// GoogleTest prints both snapshots through this when a comparison fails; the bars keep empty panes
// visible.
std::ostream& operator<<(std::ostream& o, const Marks& m) {
    return o << "model " << m.model << " walk " << m.walk << " fly " << m.fly << " collision "
             << m.collision << " gravity " << m.gravity << " panes [" << m.gravityPane << "|"
             << m.collisionPane << "|" << m.modePane << "]";
}
// Compares field by field, so a field added to Marks must be added here too or its differences
// pass unnoticed.
bool operator==(const Marks& a, const Marks& b) {
    return a.model == b.model && a.walk == b.walk && a.fly == b.fly && a.collision == b.collision &&
           a.gravity == b.gravity && a.gravityPane == b.gravityPane &&
           a.collisionPane == b.collisionPane && a.modePane == b.modePane;
}

// What the menu and the status bar show now (the menu updated as it is when opened).
Marks Read(wxFrame* top, CMainFrame* frame) {
    wxMenuBar* bar = top->GetMenuBar();
    // Nobody opens the menu here, so the check marks must be refreshed by hand before they are
    // read.
    bar->UpdateMenus();
    auto checked = [&](int id) {
        wxMenuItem* item = bar->FindItem(res::WxId(id));
        // An item missing from the menu bar reads as unchecked.
        return item && item->IsChecked();
    };
    wxStatusBar* status = frame->m_pStatusBar;
    return {checked(ID_MODE_MODEL),
            checked(ID_MODE_WALK),
            checked(ID_MODE_FLY),
            checked(ID_COLLISION),
            checked(ID_GRAVITY),
            status->GetStatusText(1).utf8_string(),
            status->GetStatusText(2).utf8_string(),
            status->GetStatusText(3).utf8_string()};
}

// The checks follow the settings in every mode, but the panes depend on the mode as well: gravity
// is named only in walk, collision in walk and fly. With fly, true, true both items are checked,
// yet the panes are "", "Collision" and " FLY", whose leading space counts in the comparison.
Marks Expected(const char* mode, bool collision, bool gravity) {
    const std::string m = mode;
    const bool walk = m == "walk";
    return {m == "model",
            walk,
            m == "fly",
            collision,
            gravity,
            walk && gravity ? "Gravity" : "",
            m != "model" && collision ? "Collision" : "",
            m == "model" ? "MODEL"
            : walk       ? "WALK"
                         : " FLY"};
}

TEST(FrameFromTheStart, MenuAndPanesShowTheWorldsInfoSettingsBeforeAnyInput) {
    for (const char* mode : {"walk", "fly", "model"}) {
        for (bool collision : {false, true}) {
            for (bool gravity : {false, true}) {
                SCOPED_TRACE(std::string(mode) + (collision ? " collision" : "") +
                             (gravity ? " gravity" : ""));
                // The name carries the combination, as in info-walk-c-g.wrl, so no two worlds
                // share a file.
                const std::string world = c2::WriteFile(
                    std::string("info-") + mode + (collision ? "-c" : "") + (gravity ? "-g" : "") +
                        ".wrl",
                    std::string("#VRML V1.0 ascii\nSeparator {\n") +
                        " DEF Viewer Info { string \"" + mode +
                        "\" }\n DEF Collision Info { string \"" + (collision ? "on" : "off") +
                        "\" }\n DEF Gravity Info { string \"" + (gravity ? "on" : "off") +
                        "\" }\n PerspectiveCamera { position 0 1.6 10 }\n Cube {}\n}\n");
                wxFrame* top = nullptr;
                CMainFrame* frame = c2::StartFrame(top, world);
                ASSERT_NE(frame, nullptr);
                CDunelView* view = frame->GetView();
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(frame->GetActiveView(), view) << "the view is active from the start";
                EXPECT_EQ(Read(top, frame), Expected(mode, collision, gravity));

                // Each change after shows at once. The menu's commands reach the view
                // (the frame's own collision and gravity handlers do nothing).
                auto menu = [&](int id) {
                    // ProcessEvent returns after the handlers have run, so the Read that follows
                    // needs no wait.
                    wxCommandEvent ev(wxEVT_MENU, res::WxId(id));
                    ev.SetEventObject(top);
                    top->GetEventHandler()->ProcessEvent(ev);
                };
                // Walk comes first because it is the one mode where both panes can be filled, so
                // the two toggles below show in the panes as well as in the menu.
                menu(ID_MODE_WALK);
                EXPECT_EQ(Read(top, frame), Expected("walk", collision, gravity));
                menu(ID_COLLISION);
                EXPECT_EQ(view->GetViewer()->IsCollisionOn(), !collision);
                EXPECT_EQ(Read(top, frame), Expected("walk", !collision, gravity));
                menu(ID_GRAVITY);
                EXPECT_EQ(view->GetViewer()->IsGravityOn(), !gravity);
                EXPECT_EQ(Read(top, frame), Expected("walk", !collision, !gravity));
                // Leaving walk empties the gravity pane while its menu check stays; model then
                // empties the collision pane too.
                menu(ID_MODE_FLY);
                EXPECT_EQ(Read(top, frame), Expected("fly", !collision, !gravity));
                menu(ID_MODE_MODEL);
                EXPECT_EQ(Read(top, frame), Expected("model", !collision, !gravity));
                c2::Close(top);
            }
        }
    }
}

}  // namespace
