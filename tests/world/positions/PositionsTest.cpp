// Camera positions without a window: "CAMERAS.INI" written and read back (URLs as
// section names, defaults, skipped entries, the list's own section, failed writes),
// the ring of the next and previous flights on a real viewer, and the gathering of a
// scene's switch cameras.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>

#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "support/Boxes.h"
#include "support/CoinTestEnv.h"
#include "support/TempDir.h"
#include "support/ViewerProbe.h"
#include "viewer/SoMfcViewer.h"
#include "viewer/ViewerTestUtil.h"
#include "world/positions/Positions.h"

namespace {

// Gives a test its own configuration folder, so that the lists read and write a "CAMERAS.INI" no
// other test sees. IniText() and WriteIni() handle that file as plain text, while List() and
// Make() build what CPositionList reads or writes, so a test can check one side against the other.
// Message boxes raised meanwhile are collected in m_boxes.
class Positions : public ::testing::Test {
protected:
    // The last argument 1 replaces the folder the test before left in the environment. The
    // variable is process-wide and is not put back afterwards, so code that asks for the file's
    // path must run after this.
    void SetUp() override { setenv("TOLMEN_CONFIG_DIR", m_dir.Path().c_str(), 1); }

    std::string IniPath() const { return CPositionList::FilePath(); }
    std::string IniText() const {
        std::ifstream f(IniPath());
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The unnamed stream truncates the file and is closed at the end of the statement. A test can
    // call this twice to replace the whole text, and a list read on the next line sees it
    // complete.
    void WriteIni(const std::string& text) const { std::ofstream(IniPath()) << text; }

    // A list whose current URL is the string url.
    std::unique_ptr<CPositionList> List(const std::string* url) const {
        auto list = std::make_unique<CPositionList>();
        // The list gets a pointer, not a copy of the text. The string must outlive the list,
        // because a list may still write when it is destroyed, and a later change to the string is
        // seen by the list at once.
        list->m_pCurrentUrl = url;
        return list;
    }

    // The position is handed to a list with AddTail, and no test deletes it afterwards. Fields not
    // set here keep the defaults of the record, which the round trip below relies on.
    static CCameraPosition* Make(const char* name, SbVec3f pos, SbRotation rot) {
        auto* p = new CCameraPosition;
        p->SetDescription(name);
        p->m_position = pos;
        p->m_orientation = rot;
        return p;
    }

    const testsupport::TempDir m_dir{"tolmen-positions"};
    testsupport::BoxRecorder m_boxes;
};

::testing::Environment* const g_coinEnv =
    ::testing::AddGlobalTestEnvironment(new testsupport::CoinEnvironment);

void ExpectNear(const SbVec3f& a, const SbVec3f& b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4) << i;
}

void ExpectSameRotation(const SbRotation& a, const SbRotation& b) {
    // q and -q are one rotation.
    const float* x = a.getValue();
    const float* y = b.getValue();
    // For unit quaternions this is the cosine of half the angle between the rotations, so equal
    // rotations give 1 or -1. With the tolerance of 1e-4, half the angle may be about 0.014, which
    // lets rotations differ by some 0.028 radians.
    const float dot = x[0] * y[0] + x[1] * y[1] + x[2] * y[2] + x[3] * y[3];
    EXPECT_NEAR(std::abs(dot), 1.0f, 1e-4);
}

}  // namespace

// ---- the file ---------------------------------------------------------------------------

TEST_F(Positions, RoundTripUnderUrlSectionsMatchedWithoutCase) {
    InitCoinOnce();
    const std::string url = "http://example.org:8080/worlds/Plaza.wrl";
    const std::string other = "file:///home/u/worlds/room.wrl";
    // The other world's sections stand in the file before the list writes its own, so the write
    // has to keep what it did not put there.
    WriteIni("[" + other + "]\nCamera Count=1\n[" + other +
             " C1]\nposition=1 2 3\norientation=0 1 0 1\n"
             "Description=Other\n");

    const SbRotation turn(SbVec3f(0, 1, 0), 0.75f);
    // A negative angle may come back as a positive angle about the opposite axis. That is why the
    // rotations are compared as quaternions and not by axis and angle.
    const SbRotation tilt(SbVec3f(1, 0, 0), -1.2f);
    auto list = List(&url);
    list->AddTail(Make("Fountain", SbVec3f(6, 2.5f, -4.25f), turn));
    list->AddTail(Make("Tower: top / west", SbVec3f(0, 14, 6), tilt));
    ASSERT_EQ(list->m_bModified, 1);
    ASSERT_EQ(list->WriteCamerasIni(), 1);
    EXPECT_EQ(list->m_bModified, 0);

    const std::string text = IniText();
    // The list's own section carries the count, and position n stands under the URL followed by "
    // C" and n, counted from 1. The second position added is therefore found under C2.
    EXPECT_NE(text.find("[" + url + "]\nCamera Count=2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[" + url + " C2]\nposition=0 14 6\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Description=Tower: top / west"), std::string::npos);

    // Read back for the same URL spelled in other case; the other world is untouched.
    const std::string shouted = "HTTP://EXAMPLE.ORG:8080/WORLDS/plaza.wrl";
    auto back = List(&shouted);
    // The name passed in has no effect: no "ignored.ini" was written, yet the two positions come
    // back from the file saved above.
    ASSERT_EQ(back->ReadCamerasIni("ignored.ini"), 1);
    ASSERT_EQ(back->GetCount(), 2);
    EXPECT_EQ(back->m_bModified, 0);  // what was read needs no writing
    EXPECT_EQ(back->GetAt(0)->GetDescription(), "Fountain");
    EXPECT_EQ(back->GetAt(1)->GetDescription(), "Tower: top / west");
    ExpectNear(back->GetAt(0)->m_position, SbVec3f(6, 2.5f, -4.25f));
    ExpectSameRotation(back->GetAt(0)->m_orientation, turn);
    ExpectSameRotation(back->GetAt(1)->m_orientation, tilt);
    // What the file does not hold comes back at the record's defaults.
    EXPECT_FLOAT_EQ(back->GetAt(0)->m_dwell, 1.0f);
    EXPECT_FLOAT_EQ(back->GetAt(0)->m_nextDuration, 3.0f);
    EXPECT_EQ(back->GetAt(0)->m_bEaseA, 0);

    auto room = List(&other);
    room->ReadCamerasIni();
    ASSERT_EQ(room->GetCount(), 1);
    EXPECT_EQ(room->GetAt(0)->GetDescription(), "Other");
}

TEST_F(Positions, MissingDescriptionsAndEmptiedLists) {
    InitCoinOnce();
    const std::string url = "file:///w/a.wrl";
    auto list = List(&url);
    list->AddTail(Make("Hall", SbVec3f(1, 2, 3), SbRotation::identity()));
    list->AddTail(Make("", SbVec3f(4, 5, 6), SbRotation::identity()));
    ASSERT_EQ(list->WriteCamerasIni(), 1);
    platform::IniFile ini(IniPath());
    ASSERT_TRUE(ini.Load());
    // The fallback -1 tells a missing key from a count of 0, a difference the second half of this
    // test depends on.
    EXPECT_EQ(ini.GetInt(url, "Camera Count", -1), 2);
    EXPECT_EQ(ini.GetString(url + " C1", "Description"), "Hall");
    EXPECT_EQ(ini.GetString(url + " C2", "Description"), "Camera 2");

    // Emptied and written: count 0, so the old positions are not read back although
    // their sections stay.
    list->RemoveAll();
    // Set by hand so that SaveAndClear() has a change to write, whatever RemoveAll() does with the
    // mark.
    list->m_bModified = 1;
    list->SaveAndClear();
    EXPECT_EQ(list->m_bModified, 0);
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.GetInt(url, "Camera Count", -1), 0);
    EXPECT_TRUE(ini.HasSection(url + " C1"));
    auto back = List(&url);
    back->ReadCamerasIni();
    EXPECT_EQ(back->GetCount(), 0);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

// The pointers kHugeNumber and kHugeAngle lead into these strings. That works because objects of
// one source file are constructed in the order they are written, and the constant strings do not
// change afterwards.
const std::string kHugeNumberText = std::string(3000, '9') + " 0 0";
const char* const kHugeNumber = kHugeNumberText.c_str();
const std::string kHugeAngleText = "0 1 0 " + std::string(3000, '9');
const char* const kHugeAngle = kHugeAngleText.c_str();

TEST_F(Positions, ShortOrBadEntriesAreSkippedTheOthersRead) {
    InitCoinOnce();
    const std::string u = "http://h/w.wrl";
    struct Case {
        // Also written as the Description, so the names a list comes back with tell which rows
        // were read.
        const char* what;
        const char* position;     // null: key absent
        const char* orientation;  // null: key absent
        bool read;
    } cases[] = {
        {"good", "1 2 3", "0 1 0 1.5", true},
        {"orientation missing", "1 2 3", nullptr, false},
        {"orientation of 3 characters", "1 2 3", "0 1", false},
        {"position of 3 characters", "1 2", "0 1 0 1.5", false},
        {"position not numbers", "one two three", "0 1 0 1.5", false},
        {"also good", "-4 0.5 7", "1 0 0 -0.3", true},
        // The field parser keeps a number's digits in a fixed stack buffer: these are
        // read by the bounded reader, and skipped.
        {"a 3000-digit position", kHugeNumber, "0 1 0 1", false},
        {"a 3000-digit angle", "1 2 3", kHugeAngle, false},
        {"a position past a float", "1e999 0 0", "0 1 0 1", false},
        {"good after them", "5 5 5", "0 0 1 0", true},
    };
    // Ten rows and three more make a count of 13: C11 to C13 are asked for and have no section,
    // while C99 below lies beyond the count.
    std::string text = "[" + u + "]\nCamera Count=" + std::to_string(std::size(cases) + 3) + "\n";
    int i = 0;
    for (const Case& c : cases) {
        text += "[" + u + " C" + std::to_string(++i) + "]\nDescription=" + c.what + "\n";
        if (c.position) text += std::string("position=") + c.position + "\n";
        if (c.orientation) text += std::string("orientation=") + c.orientation + "\n";
    }
    // Numbers past the cases have no sections at all; one beyond the count is ignored.
    text += "[" + u + " C99]\nposition=9 9 9\norientation=0 1 0 1\nDescription=beyond\n";
    WriteIni(text);

    auto list = List(&u);
    // The result is 1 even though rows are skipped: it tells that the file was read, not that each
    // entry in it was good.
    ASSERT_EQ(list->ReadCamerasIni(), 1);
    std::vector<std::string> names;
    for (int k = 0; k < list->GetCount(); ++k) names.push_back(list->GetAt(k)->GetDescription());
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.read) expected.push_back(c.what);
    EXPECT_EQ(names, expected);

    // A huge count from a damaged file costs nothing and reads what is there.
    WriteIni("[" + u + "]\nCamera Count=2147483647\n[" + u +
             " C2]\nposition=1 1 1\norientation=0 0 1 2\n");
    auto huge = List(&u);
    ASSERT_EQ(huge->ReadCamerasIni(), 1);
    // C1 is missing and C2 is still read, so a gap in the numbers does not end the reading.
    EXPECT_EQ(huge->GetCount(), 1);
}

TEST_F(Positions, ListIsSavedUnderTheWorldItWasReadFor) {
    InitCoinOnce();
    std::string url = "http://h/first.wrl";
    const std::string next = "http://h/second.wrl";
    WriteIni("[" + next + "]\nCamera Count=1\n[" + next +
             " C1]\nposition=7 7 7\norientation=0 1 0 1\n"
             "Description=Kept\n");
    auto list = List(&url);
    list->ReadCamerasIni();
    list->AddTail(Make("Added", SbVec3f(1, 1, 1), SbRotation::identity()));
    // The view already names the next world when its loader clears the positions.
    url = next;
    // Saving must use the URL noted when the list was read, since the pointer now leads to the
    // next world's name. Using the current one would put "Added" in the place of "Kept" in the
    // second world's sections.
    list->SaveAndClear();
    EXPECT_EQ(list->GetCount(), 0);

    platform::IniFile ini(IniPath());
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.GetInt("http://h/first.wrl", "Camera Count", -1), 1);
    EXPECT_EQ(ini.GetString("http://h/first.wrl C1", "Description"), "Added");
    EXPECT_EQ(ini.GetInt(next, "Camera Count", -1), 1);
    EXPECT_EQ(ini.GetString(next + " C1", "Description"), "Kept");

    // Once cleared the list belongs to the world it is read for next. A URL with ']'
    // keeps its positions, and a line break in one cannot make sections of its own.
    for (const std::string odd :
         {"http://[::1]:8080/w.wrl", "http://h/third.wrl\n[http://h/second.wrl]"}) {
        SCOPED_TRACE(odd);
        // The second of these, written as it is, would open a section with the next world's name
        // on a line of its own. The checks below could then find that world's count or position
        // changed.
        url = odd;
        // The read comes before the add: it ties the emptied list to the new URL, although the
        // file holds nothing for it yet.
        list->ReadCamerasIni();
        list->AddTail(Make("Odd", SbVec3f(0, 0, 0), SbRotation::identity()));
        list->SaveAndClear();
        ASSERT_TRUE(ini.Load());
        EXPECT_EQ(ini.GetInt(next, "Camera Count", -1), 1);
        EXPECT_EQ(ini.GetString(next + " C1", "Description"), "Kept");
        auto back = List(&url);
        back->ReadCamerasIni();
        ASSERT_EQ(back->GetCount(), 1);
        EXPECT_EQ(back->GetAt(0)->GetDescription(), "Odd");
    }
}

TEST_F(Positions, AModifiedListIsWrittenWhenItGoes) {
    InitCoinOnce();
    const std::string url = "http://h/w.wrl";
    {
        auto list = List(&url);
        list->ReadCamerasIni();
        // No save follows. The list goes out of scope modified, and its destructor has to write
        // it.
        list->AddTail(Make("Last minute", SbVec3f(1, 2, 3), SbRotation::identity()));
    }
    {
        // Never read (as the world's viewpoints): never written.
        auto viewpoints = List(&url);
        // This list is modified too, and the missing read keeps it from being written. If it were,
        // "Viewpoint" would replace "Last minute" in the file, as both lists have the same URL and
        // one position.
        viewpoints->AddTail(Make("Viewpoint", SbVec3f(0, 0, 0), SbRotation::identity()));
    }
    auto back = List(&url);
    back->ReadCamerasIni();
    ASSERT_EQ(back->GetCount(), 1);
    EXPECT_EQ(back->GetAt(0)->GetDescription(), "Last minute");
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(Positions, FailedWritesAreReportedAndLoseNothing) {
    InitCoinOnce();
    // The file's place is taken by a folder: it can be neither read nor replaced.
    ASSERT_EQ(mkdir(IniPath().c_str(), 0700), 0);
    // A file inside makes the folder one that a plain remove or rename cannot clear away, and it
    // serves as the witness checked at the end.
    std::ofstream(IniPath() + "/keep") << "x";
    const std::string url = "http://h/w.wrl";
    auto list = List(&url);
    EXPECT_EQ(list->ReadCamerasIni(), 0);
    EXPECT_EQ(list->GetCount(), 0);
    list->AddTail(Make("A", SbVec3f(0, 0, 0), SbRotation::identity()));

    EXPECT_EQ(list->WriteCamerasIni(), 0);
    // The mark stays after a failed write, so the change still counts as unsaved.
    EXPECT_EQ(list->m_bModified, 1);
    EXPECT_TRUE(m_boxes.boxes.empty());  // the writer itself says nothing

    EXPECT_EQ(list->Save(), 0);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0], "Error saving position file. File not saved.");
    // The mask 0xF0 keeps the icon bits of the flags and leaves out the others, such as those for
    // the buttons.
    EXPECT_EQ(m_boxes.flags[0] & 0xF0u, platform::MB_ICONEXCLAMATION);

    // Clearing tries the save once more, which brings the second box, and then empties the list
    // even though the save failed.
    list->SaveAndClear();
    EXPECT_EQ(m_boxes.boxes.size(), 2u);
    EXPECT_EQ(list->GetCount(), 0);

    // Nothing was written over the folder.
    struct stat st {};
    ASSERT_EQ(stat((IniPath() + "/keep").c_str(), &st), 0);

    // An unmodified list writes nothing on clearing, so it has nothing to report.
    list->SaveAndClear();
    // Still two boxes: the clearing above took the modified mark away as well, or this call would
    // have tried to write again.
    EXPECT_EQ(m_boxes.boxes.size(), 2u);
}

// ---- the ring ---------------------------------------------------------------------------

namespace {

// A real viewer on a small scene, with a cursor over two lists. Step tests put the cursor on a
// position with Place(), take one step, and read from the viewer's own fields which flight was
// started.
class Ring : public ::testing::Test {
protected:
    void SetUp() override {
        InitCoinOnce();
        m_scene = ReadScene(Vrml("Separator { PerspectiveCamera { } Cube { } }"));
        ASSERT_NE(m_scene, nullptr);
        m_viewer = std::make_unique<SoMfcViewer>();
        m_viewer->SizeChanged(100, 100);
        m_viewer->AttachScene(m_scene);
        ASSERT_NE(m_viewer->GetCamera(), nullptr);
        // One world viewpoint W and three user positions U1..U3, each at its own place
        // with its own flight durations.
        Add(m_world, "W", 0);
        Add(m_user, "U1", 1);
        Add(m_user, "U2", 2);
        Add(m_user, "U3", 3);
        // The lists are filled first, since Attach() picks the starting position from what they
        // hold.
        m_cursor.Attach(&m_user, &m_world);
    }
    void TearDown() override {
        // The viewer goes while the scene is still held; the reference released after it is the
        // one the fixture got from ReadScene().
        m_viewer.reset();
        m_scene->unref();
    }
    void Add(CPositionList& list, const char* name, int n) {
        auto* p = new CCameraPosition;
        p->SetDescription(name);
        p->m_position = SbVec3f(float(n), 0, 0);
        p->m_orientation = SbRotation::identity();
        // Distinct numbers show whose value a flight took: U2 gets position (2, 0, 0), 12 for
        // next, 22 for previous and one ease flag, while U1 and U3 get both flags.
        p->m_nextDuration = 10.0f + n;
        p->m_prevDuration = 20.0f + n;
        p->m_bEaseA = 1;
        p->m_bEaseB = n % 2;  // odd positions are reached eased
        list.AddTail(p);
    }
    CCameraPosition* Find(const std::string& name) {
        for (CPositionList* l : {&m_world, &m_user})
            for (int i = 0; i < l->GetCount(); ++i)
                if (l->GetAt(i)->GetDescription() == name) return l->GetAt(i);
        return nullptr;
    }
    void Place(const std::string& name) {
        CCameraPosition* p = Find(name);
        const bool user = m_user.Contains(p);
        m_cursor.Select(user ? 1 : 0, (user ? m_user : m_world).IndexOf(p));
        ASSERT_EQ(m_cursor.Current(), p);
    }
    std::string CurrentName() const {
        return m_cursor.Current() ? m_cursor.Current()->GetDescription() : "-";
    }

    SoSeparator* m_scene = nullptr;
    std::unique_ptr<SoMfcViewer> m_viewer;
    CPositionList m_user, m_world;
    // Declared after the lists it points to, so it is destroyed before them.
    CPositionCursor m_cursor;
};

}  // namespace

TEST_F(Ring, AttachStartsOnTheWorldsFirstViewpoint) {
    EXPECT_EQ(CurrentName(), "W");
    CPositionList emptyWorld;
    m_cursor.Attach(&m_user, &emptyWorld);
    EXPECT_EQ(CurrentName(), "U1");
    CPositionList none;
    m_cursor.Attach(&none, &emptyWorld);
    EXPECT_EQ(m_cursor.Current(), nullptr);
    EXPECT_EQ(m_cursor.GoNext(m_viewer.get()), 0);
    EXPECT_EQ(m_cursor.GoPrevious(m_viewer.get()), 0);
    // With nothing to go to, the peek gives 0. That is also the dwell of an ordinary stop, so 0
    // alone does not tell that there is no next position.
    EXPECT_FLOAT_EQ(m_cursor.PeekNextDwell(), 0.0f);
}

TEST_F(Ring, StepsBothWaysWithDwells) {
    // Dwells of 0 and above are ordinary here. The table uses -2 for a position the cursor can
    // reach but not leave by stepping, and -3 for one that stepping passes over.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, float>> dwells;  // set before the step
        const char* from;
        bool next;
        const char* to;  // "-" when no flight starts and the cursor stays
    } cases[] = {
        // The world list holds one viewpoint: next never enters it, previous does.
        {"next from the last user position wraps to the first", {}, "U3", true, "U1"},
        {"previous from the first user position reaches the viewpoint", {}, "U1", false, "W"},
        {"next from the viewpoint enters the user list", {}, "W", true, "U1"},
        {"previous from the viewpoint goes to the last user position", {}, "W", false, "U3"},
        {"next within the user list", {}, "U1", true, "U2"},
        {"dwell 0 is an ordinary stop", {{"U2", 0.0f}}, "U1", true, "U2"},
        {"next from a stop position does nothing", {{"U2", -2.0f}}, "U2", true, "-"},
        {"previous from a stop position does nothing", {{"U2", -2.0f}}, "U2", false, "-"},
        {"a stop position is still reached", {{"U2", -2.0f}}, "U1", true, "U2"},
        {"next passes over a skipped position", {{"U2", -3.0f}}, "U1", true, "U3"},
        {"previous passes over a skipped position", {{"U2", -3.0f}}, "U3", false, "U1"},
        {"previous passes over a skipped viewpoint", {{"W", -3.0f}}, "U1", false, "U3"},
        {"next wraps over skipped ones", {{"U1", -3.0f}, {"U2", -3.0f}}, "U3", true, "U3"},
        {"all skipped: no next",
         {{"W", -3.0f}, {"U1", -3.0f}, {"U2", -3.0f}, {"U3", -3.0f}},
         "U2",
         true,
         "-"},
        {"all skipped: no previous",
         {{"W", -3.0f}, {"U1", -3.0f}, {"U2", -3.0f}, {"U3", -3.0f}},
         "W",
         false,
         "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The positions are shared by the rows, so the dwells set by the row before are put back
        // to 1 first.
        for (const char* n : {"W", "U1", "U2", "U3"}) Find(n)->m_dwell = 1.0f;
        for (const auto& d : c.dwells) Find(d.first)->m_dwell = d.second;
        Place(c.from);
        CCameraPosition* leaving = Find(c.from);
        m_viewer->EndFlight(0);
        // A marker no position has, since theirs have 0 for y and z. It is set after EndFlight(),
        // so that finding it still there after the step means no flight began.
        testsupport::Probe(*m_viewer).m_flightEndPosition = SbVec3f(-1, -1, -1);

        const std::string to = c.to;
        // Peeked before the step, because the step moves the cursor and the peek would then tell
        // about the position after.
        const float peek = c.next ? m_cursor.PeekNextDwell() : m_cursor.PeekPreviousDwell();
        const int started =
            c.next ? m_cursor.GoNext(m_viewer.get()) : m_cursor.GoPrevious(m_viewer.get());
        if (to == "-") {
            EXPECT_EQ(started, 0);
            EXPECT_EQ(CurrentName(), c.from);
            EXPECT_EQ(testsupport::Probe(*m_viewer).m_flightEndPosition, SbVec3f(-1, -1, -1));
            continue;
        }
        ASSERT_EQ(started, 1);
        EXPECT_EQ(CurrentName(), to);
        CCameraPosition* arrived = Find(to);
        EXPECT_FLOAT_EQ(peek, arrived->m_dwell);
        // The flight: to the new position, over the leaving one's duration, eased when
        // the new one has both flags.
        EXPECT_EQ(testsupport::Probe(*m_viewer).m_flightEndPosition, arrived->m_position);
        // From U1 to U2 this is 11, the next duration of U1, not the 12 of U2. From U3 back over a
        // skipped U2 it is 23, the previous duration of U3.
        EXPECT_FLOAT_EQ(testsupport::Probe(*m_viewer).m_fFlightDuration,
                        c.next ? leaving->m_nextDuration : leaving->m_prevDuration);
        EXPECT_EQ(testsupport::Probe(*m_viewer).m_bEaseFlight,
                  arrived->m_bEaseA && arrived->m_bEaseB);
    }
}

TEST_F(Ring, NextEntersAnotherListOnlyWhenItHoldsMoreThanOne) {
    // Two viewpoints now: next from the last viewpoint enters the user list, and next
    // from the last user position comes back to the world's first.
    Add(m_world, "W2", 4);
    Place("W2");
    ASSERT_EQ(m_cursor.GoNext(m_viewer.get()), 1);
    EXPECT_EQ(CurrentName(), "U1");
    // The same step from U3 wrapped to U1 in the table above, where the world had one viewpoint.
    Place("U3");
    ASSERT_EQ(m_cursor.GoNext(m_viewer.get()), 1);
    EXPECT_EQ(CurrentName(), "W");
}

TEST_F(Ring, ListsEmptiedUnderTheCursorLeaveNoCurrentPosition) {
    Place("U2");
    // The cursor is not told of this, so it has to look at the list again before it gives out a
    // position.
    m_user.RemoveAll();
    EXPECT_EQ(m_cursor.Current(), nullptr);
    EXPECT_EQ(m_cursor.GoNext(m_viewer.get()), 0);
    EXPECT_FLOAT_EQ(m_cursor.PeekPreviousDwell(), 0.0f);
}

TEST_F(Ring, GoToFliesOverTheMovementValueOrSetsAnOrthographicHeight) {
    CCameraPosition* p = Find("U3");
    p->m_bEaseB = 1;
    m_viewer->SetMovementSpeed(4.5f);
    p->GoTo(m_viewer.get());
    EXPECT_EQ(testsupport::Probe(*m_viewer).m_flightEndPosition, p->m_position);
    // A direct GoTo() takes 4.5 from the viewer and not the position's own 13 or 23, which belong
    // to steps round the ring.
    EXPECT_FLOAT_EQ(testsupport::Probe(*m_viewer).m_fFlightDuration, 4.5f);
    EXPECT_TRUE(testsupport::Probe(*m_viewer).m_bEaseFlight);

    SoSeparator* ortho = ReadScene(Vrml("Separator { OrthographicCamera { height 2 } Cube { } }"));
    m_viewer->EndFlight(0);
    m_viewer->AttachScene(ortho);
    p->m_orthoHeight = 7.0f;
    testsupport::Probe(*m_viewer).m_flightEndPosition = SbVec3f(-1, -1, -1);
    p->GoTo(m_viewer.get());
    // The marker is untouched, so no flight began: with an orthographic camera GoTo() sets the
    // height, here from 2 to 7.
    EXPECT_EQ(testsupport::Probe(*m_viewer).m_flightEndPosition, SbVec3f(-1, -1, -1));
    EXPECT_FLOAT_EQ(static_cast<SoOrthographicCamera*>(m_viewer->GetCamera())->height.getValue(),
                    7.0f);
    CCameraPosition captured;
    captured.CaptureFromViewer(m_viewer.get());
    EXPECT_FLOAT_EQ(captured.m_orthoHeight, 7.0f);
    // The viewer gets the fixture's scene back before the other one is released, so that it is not
    // left with a scene the test has let go.
    m_viewer->AttachScene(m_scene);
    ortho->unref();
}

// ---- gathering ----------------------------------------------------------------------------

TEST(Gathering, OnlyTheFirstSwitchHoldingCamerasIsTaken) {
    struct Case {
        const char* what;
        std::string body;
        // Names in the order the cameras stand in the scene; an empty list means that no switch
        // holds a camera.
        std::vector<std::string> names;
    } cases[] = {
        {"first switch without cameras is passed",
         "Switch { Cube { } } DEF Views Switch { DEF Hall PerspectiveCamera { position 1 2 3 }"
         " Separator { DEF Stair OrthographicCamera { height 4 } } } Switch { DEF Later "
         "PerspectiveCamera { } }",
         {"Hall", "Stair"}},
        {"cameras outside switches are not viewpoints",
         "DEF Main PerspectiveCamera { } Cube { }",
         {}},
        {"a nested switch is found in order",
         "Separator { Switch { Separator { Switch { DEF Deep PerspectiveCamera { } } } } }"
         " Switch { DEF Other PerspectiveCamera { } }",
         {"Deep"}},
        {"an unnamed camera has an empty name",
         "Switch { PerspectiveCamera { } DEF B PerspectiveCamera { } }",
         {"", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoSeparator* root = ReadScene(Vrml("Separator { " + c.body + " }"));
        ASSERT_NE(root, nullptr);
        CPositionList list;
        world::CollectSwitchCameras(root, list);
        std::vector<std::string> names;
        for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAt(i)->GetDescription());
        EXPECT_EQ(names, c.names);
        // The extra checks hang on this row's text; renaming the row would leave them out without
        // a failure.
        if (std::string(c.what) == "first switch without cameras is passed") {
            ExpectNear(list.GetAt(0)->m_position, SbVec3f(1, 2, 3));
            EXPECT_FLOAT_EQ(list.GetAt(1)->m_orthoHeight, 4.0f);
        }
        root->unref();
    }
    CPositionList none;
    world::CollectSwitchCameras(nullptr, none);
    EXPECT_EQ(none.GetCount(), 0);
    // A root that is no group: the groups below it are searched (there are none).
    SoSeparator* lone = ReadScene(Vrml("Cube { }"));
    ASSERT_NE(lone, nullptr);
    SoNode* cube = lone->getChild(0);
    world::CollectSwitchCameras(cube, none);
    EXPECT_EQ(none.GetCount(), 0);
    lone->unref();
}
