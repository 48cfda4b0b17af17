/*
 * Keeps a tree of owned nodes and draws it in a window that scrolls in steps of one row down or
 * ten pixels across. Paint is the hub: it measures the labels, sets the scroll ranges, gives the
 * shown nodes their rectangles and then draws from those. The rectangles are in tree coordinates,
 * without scrolling, so the mouse code adds the scroll offset before it tests them. LeftDown and
 * LeftDoubleClick read what the last layout left behind, while ItemAt lays the tree out itself.
 * The selection is a flag on the node plus a pointer kept at the root, and both have to be looked
 * after when nodes leave.
 */
#include "controls/tree/TreeWnd.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>

// ---------------------------------------------------------------- CTreeNode

CTreeNode::CTreeNode() = default;

CTreeNode::CTreeNode(const std::string& text, int32_t iconId, int32_t collapsedBoxId,
                     int32_t expandedBoxId, bool leaf)
    : m_strText(text),
      m_nIconId(iconId),
      m_nCollapsedBoxId(collapsedBoxId),
      m_nExpandedBoxId(expandedBoxId),
      m_bLeaf(leaf) {}

// Does not take the node out of its parent's list; RemoveChild does that. The parent must still
// exist here, because DeleteChildren climbs the parent links to reach the root.
CTreeNode::~CTreeNode() {
    DeleteChildren();
}

void CTreeNode::OnClick() {
    Select();
}

void CTreeNode::OnDoubleClick() {
    if (!m_bLeaf) ToggleExpanded();
}

// Links a child that the caller has already put into m_pChildren.
void CTreeNode::Adopt(CTreeNode* child) {
    // Whatever was selected below the child goes: the child is selected next.
    child->ClearSelection();
    // The child may have been a root with a selection of its own. From now on the pointer at the
    // root above it counts.
    child->m_pLastSelected = nullptr;
    child->m_pParent = this;
    child->m_nDepth = static_cast<int16_t>(m_nDepth + 1);
    m_bNoChildren = false;
    // Needs the child to be in the list already: ToggleExpanded keeps a node with an empty list
    // collapsed.
    if (!m_bExpanded) ToggleExpanded();
}

// The node that stores the child owns it from then on. On a leaf without a parent nothing is
// stored, and the child stays with the caller.
void CTreeNode::AppendChild(CTreeNode* child) {
    if (!child) return;
    if (m_bLeaf) {
        if (m_pParent) m_pParent->AppendChild(child);
        return;
    }
    m_pChildren.push_back(child);
    Adopt(child);
    // Comes after Adopt, since Select finds the root through the parent link set there.
    child->Select();
}

void CTreeNode::InsertChild(CTreeNode* child, int16_t index) {
    if (!child) return;
    if (m_bLeaf) {
        // The index then counts among the parent's children; it is not relative to this leaf.
        if (m_pParent) m_pParent->InsertChild(child, index);
        return;
    }
    // With three children, index 1 puts the new one between the first and the second, while 3 or
    // -1 puts it last.
    if (index < 0 || static_cast<size_t>(index) >= m_pChildren.size())
        m_pChildren.push_back(child);
    else
        m_pChildren.insert(m_pChildren.begin() + index, child);
    Adopt(child);
    child->Select();
}

// Deletes the child with everything below it, so pointers into that branch end here. A node that
// is not a direct child is left alone.
void CTreeNode::RemoveChild(CTreeNode* child) {
    if (m_bLeaf) {
        if (m_pParent) m_pParent->RemoveChild(child);
        return;
    }
    auto it = std::find(m_pChildren.begin(), m_pChildren.end(), child);
    if (it == m_pChildren.end()) return;
    // Must run while the child still exists: otherwise the root could keep a pointer to a deleted
    // node, and the next Select would read through it.
    Forget(child);
    m_pChildren.erase(it);
    delete child;
    if (m_pChildren.empty()) {
        m_bNoChildren = true;
        m_bExpanded = false;
    }
}

void CTreeNode::DeleteChildren() {
    if (m_bLeaf) return;
    // All children are checked against the selection before the first is deleted, as the check
    // climbs through nodes that must still be alive.
    for (CTreeNode* c : m_pChildren) Forget(c);
    std::vector<CTreeNode*> children;
    // The member list is empty before any destructor runs, so nothing reached from there can meet
    // a sibling that is already gone.
    children.swap(m_pChildren);
    for (CTreeNode* c : children) delete c;
    m_bNoChildren = true;
}

void CTreeNode::ToggleExpanded() {
    // A node with nothing to show is forced to collapsed, whatever its flag said.
    if (m_bLeaf || m_pChildren.empty()) {
        m_bExpanded = false;
        return;
    }
    if (m_bExpanded) {
        m_bExpanded = false;
        // Folds the direct children only; deeper nodes keep their flags and show open again once
        // their parent is expanded. CountShownDescendants depends on this step to give 0 for a
        // collapsed node.
        for (CTreeNode* c : m_pChildren)
            if (c->m_bExpanded) c->m_bExpanded = false;
    } else {
        m_bExpanded = true;
    }
}

// Climbs to the root and normally changes just two flags. If A was selected and B is chosen, A's
// flag is cleared, B's is set and the root's pointer moves to B.
void CTreeNode::Select() {
    if (m_bSelected) return;
    CTreeNode* root = GetRoot();
    // The one selected node is the one last selected, unless something cleared it: only
    // then is the whole tree walked.
    CTreeNode* last = root->m_pLastSelected;
    if (last && last->m_bSelected)
        last->m_bSelected = false;
    else
        root->ClearSelection();
    m_bSelected = true;
    root->m_pLastSelected = this;
}

// Climbs from the selected node instead of searching below the leaving one, so the cost is the
// depth of the selection and not the size of the branch. The node's own flag stays set, which does
// no harm because both callers delete the node next.
void CTreeNode::Forget(CTreeNode* leaving) {
    CTreeNode* root = GetRoot();
    for (CTreeNode* n = root->m_pLastSelected; n; n = n->m_pParent)
        if (n == leaving) {
            root->m_pLastSelected = nullptr;
            return;
        }
}

// Leaves the root's m_pLastSelected as it is, which is why Select tests the flag of that node as
// well as the pointer.
void CTreeNode::ClearSelection() {
    m_bSelected = false;
    for (CTreeNode* c : m_pChildren) c->ClearSelection();
}

CTreeNode* CTreeNode::GetRoot() {
    CTreeNode* n = this;
    while (n->m_pParent) n = n->m_pParent;
    return n;
}

// Searches collapsed branches too, so the result may be a node that is not on display.
CTreeNode* CTreeNode::FindSelected() {
    if (m_bSelected) return this;
    if (m_bLeaf) return nullptr;
    for (CTreeNode* c : m_pChildren) {
        if (c->m_bSelected) return c;
        if (CTreeNode* s = c->FindSelected()) return s;
    }
    return nullptr;
}

// Takes tree coordinates. Children of a collapsed node are passed over because their rectangles
// date from an earlier layout. A leaf never gets a box rectangle, and the empty default contains
// no point.
CTreeNode* CTreeNode::HitBox(CTreeNode* node, int x, int y) {
    if (!node) return nullptr;
    if (node->m_rcBox.Contains(x, y)) return node;
    if (!node->m_bExpanded) return nullptr;
    for (CTreeNode* c : node->m_pChildren) {
        if (c->m_rcBox.Contains(x, y)) return c;
        if (CTreeNode* h = HitBox(c, x, y)) return h;
    }
    return nullptr;
}

// Same walk as HitBox. The start node answers by its label alone, the nodes below it by label or
// icon.
CTreeNode* CTreeNode::HitItem(CTreeNode* node, int x, int y) {
    if (!node) return nullptr;
    if (node->m_rcLabel.Contains(x, y)) return node;
    if (!node->m_bExpanded) return nullptr;
    for (CTreeNode* c : node->m_pChildren) {
        if (c->m_rcLabel.Contains(x, y) || c->m_rcIcon.Contains(x, y)) return c;
        if (CTreeNode* h = HitItem(c, x, y)) return h;
    }
    return nullptr;
}

int16_t CTreeNode::CountDescendants() const {
    if (m_bLeaf) return 0;
    int n = static_cast<int>(m_pChildren.size());
    for (CTreeNode* c : m_pChildren) n += c->CountDescendants();
    // The sum is made in int and capped at 32767, so a huge tree cannot wrap to a negative count.
    return static_cast<int16_t>(std::min(n, 0x7fff));
}

// Leaves out the node itself, so callers add one for its row. An expanded root with three
// children, one of them expanded with two of its own, gives 3 + 2 = 5, hence six rows.
int16_t CTreeNode::CountShownDescendants() const {
    if (m_bLeaf) return 0;
    int n = m_bExpanded ? static_cast<int>(m_pChildren.size()) : 0;
    for (CTreeNode* c : m_pChildren)
        if (c->m_bExpanded) n += c->CountShownDescendants();
    return static_cast<int16_t>(std::min(n, 0x7fff));
}

// ---------------------------------------------------------------- CTreeWnd

namespace {

// Labels measured through the DC, each text once (labels repeat, and a measure costs
// far more than a look-up).
class DcMetrics : public controls::TreeMetrics {
public:
    // Keeps references only: the DC and the width table must outlive this object. The table
    // belongs to the window and serves later paints too, so it has to match the DC's font, which
    // UseFontForWidths sees to.
    DcMetrics(wxDC& dc, std::unordered_map<std::string, int>& widths)
        : m_dc(dc), m_widths(widths) {}
    int TextHeight() const override { return m_dc.GetCharHeight(); }
    int TextWidth(const std::string& text) const override {
        auto it = m_widths.find(text);
        if (it != m_widths.end()) return it->second;
        // Starts the table afresh at the limit, so labels that keep changing cannot make it grow
        // without end.
        if (m_widths.size() >= kMaxWidths) m_widths.clear();
        const int w = m_dc.GetTextExtent(wxString::FromUTF8(text)).GetWidth();
        m_widths.emplace(text, w);
        return w;
    }

private:
    static constexpr size_t kMaxWidths = 100000;
    wxDC& m_dc;
    std::unordered_map<std::string, int>& m_widths;
};

// Alternate-style cosmetic lines: every other pixel from the first point, last
// point excluded.
void DottedVertical(wxDC& dc, int x, int y0, int y1) {
    // From 10 to 16 this sets the pixels 10, 12 and 14.
    for (int y = y0; y < y1; y += 2) dc.DrawPoint(x, y);
}
void DottedHorizontal(wxDC& dc, int y, int x0, int x1) {
    for (int x = x0; x < x1; x += 2) dc.DrawPoint(x, y);
}

}  // namespace

CTreeWnd::CTreeWnd(int16_t indent) : m_nIndent(indent) {}

CTreeWnd::~CTreeWnd() = default;

bool CTreeWnd::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_SUNKEN | wxWANTS_CHARS)) return false;
    // Tells wx that the paint handler covers the whole background, so nothing is erased
    // beforehand. Paint therefore has to fill every part of the client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxSize client = GetClientSize();
    int w = client.GetWidth(), h = client.GetHeight();
    // The horizontal bar stops 16 pixels short of the right edge to leave the corner to the
    // vertical one. The lower limit of 1 keeps the length positive in a tiny window.
    m_pHScroll = new wxScrollBar(this, kHScrollId, wxPoint(0, h - 16),
                                 wxSize(std::max(w - 16, 1), 16), wxSB_HORIZONTAL);
    m_pVScroll = new wxScrollBar(this, kVScrollId, wxPoint(w - 16, 0), wxSize(16, std::max(h, 1)),
                                 wxSB_VERTICAL);
    // Both bars start hidden; Paint shows them when the content is larger than the client area.
    m_pHScroll->Hide();
    m_pVScroll->Hide();
    m_nHPos = m_nVPos = 1;
    SetRange(wxHORIZONTAL, 1);
    SetRange(wxVERTICAL, 1);
    Bind(wxEVT_PAINT, &CTreeWnd::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CTreeWnd::OnEraseBackground, this);
    Bind(wxEVT_LEFT_DOWN, &CTreeWnd::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CTreeWnd::OnMouse, this);
    Bind(wxEVT_SIZE, &CTreeWnd::OnSizeEvent, this);
    for (wxWindow* bar : {static_cast<wxWindow*>(m_pHScroll), static_cast<wxWindow*>(m_pVScroll)}) {
        for (auto type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
                          wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_THUMBTRACK,
                          wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
            bar->Bind(type, &CTreeWnd::OnScrollEvent, this);
    }
    return true;
}

// The new window gets the control's parent and id, so the two share that id while the hidden
// control lives on.
bool CTreeWnd::TakeOver(wxWindow* control) {
    if (!control) return false;
    wxWindow* parent = control->GetParent();
    wxRect r = control->GetRect();
    int id = control->GetId();
    control->Hide();
    return Create(parent, id, r.GetPosition(), r.GetSize());
}

// Gives the first child of an expanded node, otherwise the next sibling of the node or of its
// nearest ancestor that has one. With A (children a1, a2) followed by B, a2 leads to B, and B to
// null if nothing follows. The node passed in is taken to be on display itself.
CTreeNode* CTreeWnd::NextVisible(CTreeNode* node) {
    if (!node) return nullptr;
    if (node->m_bExpanded && !node->m_pChildren.empty()) return node->m_pChildren.front();
    for (CTreeNode* cur = node; cur->m_pParent; cur = cur->m_pParent) {
        auto& sib = cur->m_pParent->m_pChildren;
        auto it = std::find(sib.begin(), sib.end(), cur);
        if (it != sib.end() && it + 1 != sib.end()) return *(it + 1);
    }
    return nullptr;
}

// A first child has no sibling before it, so the search climbs: the first child of B yields A, the
// sibling before B, and not B.
CTreeNode* CTreeWnd::PreviousSibling(CTreeNode* node) {
    if (!node) return nullptr;
    for (CTreeNode* cur = node; cur->m_pParent; cur = cur->m_pParent) {
        auto& sib = cur->m_pParent->m_pChildren;
        auto it = std::find(sib.begin(), sib.end(), cur);
        if (it != sib.end() && it != sib.begin()) return *(it - 1);
    }
    return nullptr;
}

// Marks each ancestor that has a later sibling, since its connector must run on through this row.
// The root has no siblings and is never marked. The flags hold for one row at a time, and Paint
// sets them anew for each row it draws.
void CTreeWnd::MarkAncestorLines(CTreeNode* node) {
    if (!node) return;
    for (CTreeNode* a = node->m_pParent; a; a = a->m_pParent) {
        if (!a->m_pParent) {
            a->m_bLineContinues = false;
            continue;
        }
        auto& sib = a->m_pParent->m_pChildren;
        a->m_bLineContinues = !sib.empty() && sib.back() != a;
    }
}

// Parents come before their children, and a null node visits nothing, which covers the empty tree.
// The visitor must not add or remove nodes, because the loop is running over the child lists.
void CTreeWnd::ForEachVisible(CTreeNode* node, CTreeNode* previousSibling,
                              const std::function<void(CTreeNode*, CTreeNode*)>& visit) {
    if (!node) return;
    visit(node, previousSibling);
    if (!node->m_bExpanded) return;
    CTreeNode* previous = nullptr;
    for (CTreeNode* c : node->m_pChildren) {
        ForEachVisible(c, previous, visit);
        previous = c;
    }
}

// With an indent of 20 and a text height of 16, the second row at depth 1 has x0 = 20 and y = 24:
// box from 20 to 32, icon from 40 to 56, label from 64.
void CTreeWnd::LayoutNodes(const controls::TreeMetrics& m) {
    int y = 4;
    int th = m.TextHeight();
    ForEachVisible(m_pRoot, nullptr, [&](CTreeNode* n, CTreeNode*) {
        int x0 = n->m_nDepth * m_nIndent;
        if (!n->m_bLeaf) n->m_rcBox = {x0, y, x0 + 12, y + 12};
        n->m_rcIcon = {x0 + 20, y, x0 + 36, y + 16};
        n->m_rcLabel = {x0 + 44, y, x0 + 44 + m.TextWidth(n->m_strText), y + th};
        // Has to equal RowHeight, by which painting and hit tests turn a scroll position into
        // pixels.
        y += th + 4;
    });
}

int CTreeWnd::MaxLabelWidth(const controls::TreeMetrics& m) const {
    int w = 0;
    ForEachVisible(m_pRoot, nullptr,
                   [&](CTreeNode* n, CTreeNode*) { w = std::max(w, m.TextWidth(n->m_strText)); });
    return w;
}

// An invalid bitmap is stored as well and not asked for again, so callers check IsOk. The
// reference stays valid while further icons are added, as a std::map does not move its entries.
const wxBitmap& CTreeWnd::Icon(int id) {
    auto it = m_icons.find(id);
    if (it == m_icons.end())
        it = m_icons.emplace(id, m_loadIcon ? m_loadIcon(id) : wxBitmap()).first;
    return it->second;
}

// Has to run before a DcMetrics is built on m_widths, or widths measured in the old font would be
// reused.
void CTreeWnd::UseFontForWidths() {
    const wxFont font = GetFont();
    if (font == m_widthFont) return;
    m_widths.clear();
    m_widthFont = font;
}

int CTreeWnd::TotalHeight(const controls::TreeMetrics& m) const {
    if (!m_pRoot) return 0;
    return (m_pRoot->CountShownDescendants() + 1) * RowHeight(m);
}

int CTreeWnd::ScrollPos(int orientation) const {
    return orientation == wxHORIZONTAL ? m_nHPos : m_nVPos;
}

void CTreeWnd::SetRange(int orientation, int max) {
    max = std::max(max, 1);
    int& pos = orientation == wxHORIZONTAL ? m_nHPos : m_nVPos;
    if (orientation == wxHORIZONTAL)
        m_nHScrollMax = static_cast<int16_t>(max);
    else
        m_nVScrollMax = static_cast<int16_t>(max);
    // A position beyond the new end goes to the step before the last: from 8 with a new maximum of
    // 5 it becomes 4, and with a maximum of 1 it becomes 1.
    if (pos > max) pos = std::max(max - 1, 1);
    if (pos < 1) pos = 1;
    // wx ranges run 0..range-1; ours 1..max. Only a change is set: setting a bar redraws
    // it, and with it this window, whose paint sets the bar again.
    wxScrollBar* bar = orientation == wxHORIZONTAL ? m_pHScroll : m_pVScroll;
    if (bar &&
        (bar->GetRange() != max || bar->GetThumbPosition() != pos - 1 || bar->GetThumbSize() != 1))
        bar->SetScrollbar(pos - 1, 1, max, 1, true);
}

void CTreeWnd::SetPos(int orientation, int pos) {
    int max = ScrollMax(orientation);
    pos = std::clamp(pos, 1, std::max<int>(max, 1));
    int& cur = orientation == wxHORIZONTAL ? m_nHPos : m_nVPos;
    // An unchanged position causes no repaint.
    if (cur == pos) return;
    cur = pos;
    wxScrollBar* bar = orientation == wxHORIZONTAL ? m_pHScroll : m_pVScroll;
    if (bar) bar->SetThumbPosition(pos - 1);
    if (GetHandle()) Refresh(true);
}

void CTreeWnd::Scroll(int orientation, ScrollRequest request, int thumbPos) {
    int pos = ScrollPos(orientation), max = ScrollMax(orientation);
    switch (request) {
        case LineUp:
            if (pos > 1) SetPos(orientation, pos - 1);
            break;
        case LineDown:
            if (pos < max) SetPos(orientation, pos + 1);
            break;
        case PageUp:
            if (pos == 1) break;
            // A page is ten steps: 25 goes to 15 and 7 goes to 1. From 10 the result is 0, which
            // SetPos raises to 1.
            SetPos(orientation, pos < 10 ? 1 : pos - 10);
            break;
        case PageDown:
            if (pos == max) break;
            // With a maximum of 30, 12 goes to 22, while 22 has only 8 steps left and goes to 30.
            SetPos(orientation, max - pos < 10 ? max : pos + 10);
            break;
        case ThumbPosition:
            SetPos(orientation, thumbPos);
            break;
        // The view stands still while the thumb is dragged and moves when it is released.
        case ThumbTrack:
            break;
        case Top:
            if (pos != 1) SetPos(orientation, 1);
            break;
        case Bottom:
            if (pos != max) SetPos(orientation, max);
            break;
    }
}

void CTreeWnd::OnScrollEvent(wxScrollEvent& e) {
    int orient = e.GetId() == kHScrollId ? wxHORIZONTAL : wxVERTICAL;
    wxEventType t = e.GetEventType();
    if (t == wxEVT_SCROLL_LINEUP)
        Scroll(orient, LineUp);
    else if (t == wxEVT_SCROLL_LINEDOWN)
        Scroll(orient, LineDown);
    else if (t == wxEVT_SCROLL_PAGEUP)
        Scroll(orient, PageUp);
    else if (t == wxEVT_SCROLL_PAGEDOWN)
        Scroll(orient, PageDown);
    else if (t == wxEVT_SCROLL_THUMBRELEASE) {
        // The bar already moved its thumb; force our copy to follow.
        Scroll(orient, ThumbPosition, e.GetPosition() + 1);
    } else if (t == wxEVT_SCROLL_TOP)
        Scroll(orient, Top);
    else if (t == wxEVT_SCROLL_BOTTOM)
        Scroll(orient, Bottom);
}

// Expects the window's font to be set in the DC already, as OnPaint does.
void CTreeWnd::Paint(wxDC& dc) {
    UseFontForWidths();
    DcMetrics m(dc, m_widths);
    wxSize client = GetClientSize();
    int W = client.GetWidth() + 1, H = client.GetHeight() + 1;
    int row = RowHeight(m);
    m_nLastRowHeight = row;
    int widest = MaxLabelWidth(m);
    int total = TotalHeight(m);
    // One horizontal step is ten pixels, so a widest label of 250 gives 25 steps. Both ranges are
    // set before the offsets are computed, because SetRange may move the position.
    SetRange(wxHORIZONTAL, widest / 10);
    SetRange(wxVERTICAL, m_pRoot ? m_pRoot->CountShownDescendants() + 1 : 1);
    int clearW = std::max(widest, W);
    // Position 1 means no shift; vertical position 3 with rows of 20 pixels shifts by 40. The
    // negative origin below lets all drawing use tree coordinates.
    int ox = (m_nHPos - 1) * 10, oy = (m_nVPos - 1) * row;
    dc.SetDeviceOrigin(-ox, -oy);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    int descendants = m_pRoot ? m_pRoot->CountDescendants() : 0;
    // Reaches one client height past the last row, so the space under it is white at any scroll
    // position.
    dc.DrawRectangle(0, 0, 2 * clearW, (descendants + 1) * row + H);
    if (m_pRoot) {
        LayoutNodes(m);
        dc.SetPen(wxPen(wxColour(128, 128, 128), 1));
        int prevDepth = 0;
        ForEachVisible(m_pRoot, nullptr, [&](CTreeNode* n, CTreeNode* p) {
            const int t = n->m_rcIcon.top;
            // Rows out of sight are laid out (for hit tests), not drawn.
            const bool inSight = t + 16 >= oy - row && t - 10 <= oy + H + row;
            if (inSight) {
                MarkAncestorLines(n);
                // The column lies 13 pixels left of the ancestor's icon, which is 7 pixels right
                // of its indent.
                for (CTreeNode* a = n->m_pParent; a; a = a->m_pParent)
                    if (a->m_bLineContinues)
                        DottedVertical(dc, a->m_rcIcon.left - 13, t - 9, t + 16);
                int x = n->m_rcIcon.left - 13;
                if (n->m_nDepth > 0) {
                    int s;
                    // After a row of another depth the line starts 4 pixels above this one. With
                    // 16-pixel text that meets the line of a deeper row before it: a row at 44
                    // draws down to 60, and the next, at 64, starts there. After a row of equal
                    // depth, which is the previous sibling, it reaches further up.
                    if (prevDepth != n->m_nDepth)
                        s = t - 4;
                    else
                        s = (p && (p->m_bLeaf || p->m_bNoChildren)) ? t - 10 : t - 9;
                    DottedVertical(dc, x, s, t + 8);
                }
                DottedHorizontal(dc, t + 8, x, n->m_rcIcon.left - 1);
                if (m_loadIcon) {
                    if (!n->m_bLeaf && !n->m_pChildren.empty()) {
                        const wxBitmap& box = Icon(
                            (n->m_bExpanded ? n->m_nExpandedBoxId : n->m_nCollapsedBoxId) & 0xffff);
                        if (box.IsOk()) dc.DrawBitmap(box, n->m_rcBox.left, n->m_rcBox.top, true);
                    }
                    const wxBitmap& icon = Icon(n->m_nIconId & 0xffff);
                    if (icon.IsOk()) dc.DrawBitmap(icon, n->m_rcIcon.left, t, true);
                }
                // The solid mode fills the area behind the text, and this fill is what shows as
                // the blue selection.
                dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
                dc.SetTextBackground(n->m_bSelected ? wxColour(0, 0, 255) : *wxWHITE);
                dc.SetTextForeground(n->m_bSelected ? *wxWHITE : *wxBLACK);
                dc.DrawText(wxString::FromUTF8(n->m_strText), n->m_rcLabel.left, n->m_rcLabel.top);
            }
            // Updated for rows out of sight too, or the first row drawn would compare itself with
            // the wrong neighbour.
            prevDepth = n->m_nDepth;
        });
    }
    dc.SetDeviceOrigin(0, 0);
    if (m_pHScroll) m_pHScroll->Show(W < widest);
    if (m_pVScroll) m_pVScroll->Show(H < total);
}

void CTreeWnd::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    Paint(dc);
}

// Relies on the rectangles of the last layout. The client point is moved into tree coordinates
// first: y = 10 at vertical position 3 with rows of 20 becomes 50. A box is tested before the
// items.
void CTreeWnd::LeftDown(const controls::TreeMetrics& m, int x, int y) {
    if (!m_pRoot) return;
    x += (m_nHPos - 1) * 10;
    y += (m_nVPos - 1) * RowHeight(m);
    if (CTreeNode* box = CTreeNode::HitBox(m_pRoot, x, y)) {
        box->ToggleExpanded();
    } else if (CTreeNode* item = CTreeNode::HitItem(m_pRoot, x, y)) {
        item->OnClick();
        // The item is not used again after this call.
        if (m_onClick) m_onClick(item);
    } else {
        // A click on empty space keeps the selection and repaints nothing.
        return;
    }
    if (GetHandle()) Refresh(true);
}

// Boxes are not tested here. The first press of the pair arrives as an ordinary left click, so the
// item has already been selected by LeftDown.
void CTreeWnd::LeftDoubleClick(const controls::TreeMetrics& m, int x, int y) {
    if (!m_pRoot) return;
    x += (m_nHPos - 1) * 10;
    y += (m_nVPos - 1) * RowHeight(m);
    CTreeNode* item = CTreeNode::HitItem(m_pRoot, x, y);
    if (!item) return;
    item->OnDoubleClick();
    if (m_onDoubleClick) m_onDoubleClick();
}

CTreeNode* CTreeWnd::ItemAt(int x, int y) {
    if (!m_pRoot) return nullptr;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    UseFontForWidths();
    DcMetrics m(dc, m_widths);
    // Brings the rectangles up to date, so the answer does not depend on an earlier paint.
    LayoutNodes(m);
    return CTreeNode::HitItem(m_pRoot, x + (m_nHPos - 1) * 10, y + (m_nVPos - 1) * RowHeight(m));
}

// The scroll bars keep to the right and bottom edges when the window is resized.
void CTreeWnd::OnSizeEvent(wxSizeEvent& e) {
    e.Skip();
    const wxSize client = GetClientSize();
    const int w = client.GetWidth(), h = client.GetHeight();
    if (m_pHScroll) m_pHScroll->SetSize(0, h - 16, std::max(w - 16, 1), 16);
    if (m_pVScroll) m_pVScroll->SetSize(w - 16, 0, 16, std::max(h, 1));
    // The paint that follows works out whether the bars are needed at the new size.
    Refresh(true);
}

void CTreeWnd::OnMouse(wxMouseEvent& e) {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    UseFontForWidths();
    DcMetrics m(dc, m_widths);
    if (e.GetEventType() == wxEVT_LEFT_DCLICK)
        LeftDoubleClick(m, e.GetX(), e.GetY());
    else
        LeftDown(m, e.GetX(), e.GetY());
    // Lets wx go on with its default handling of the press, such as giving the window the focus.
    e.Skip();
}
