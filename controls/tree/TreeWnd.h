// A small owner-drawn tree: dotted connectors, expand boxes, icons, labels with a
// blue selection, and two scroll bars of its own. Rows are laid out afresh on every
// paint (each label measured once in a font, each icon loaded once); only the rows in
// sight are drawn, and nothing that adds, removes or selects an item walks the whole
// tree, so a tree of thousands of rows stays cheap to grow and to show. All geometry
// follows the font's text height.
#pragma once
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/scrolbar.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class wxDC;

namespace controls {

struct TreeRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

// Text measurement, separate from the DC so layout and hit tests can be checked
// with fixed metrics.
class TreeMetrics {
public:
    virtual ~TreeMetrics() = default;
    virtual int TextHeight() const = 0;
    virtual int TextWidth(const std::string& text) const = 0;
};

}  // namespace controls

class CTreeNode {
public:
    CTreeNode();
    CTreeNode(const std::string& text, int32_t iconId, int32_t collapsedBoxId,
              int32_t expandedBoxId, bool leaf);
    virtual ~CTreeNode();
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;

    virtual void OnClick();
    virtual void OnDoubleClick();

    // Adding selects the new child. On a leaf both act on the leaf's parent.
    void AppendChild(CTreeNode* child);
    // Before the child now at index; an index at or past the end appends.
    void InsertChild(CTreeNode* child, int16_t index);
    void RemoveChild(CTreeNode* child);
    void DeleteChildren();
    void ToggleExpanded();
    void Select();
    void ClearSelection();

    CTreeNode* GetParent() const { return m_pParent; }
    CTreeNode* GetRoot();
    CTreeNode* FindSelected();
    static CTreeNode* HitBox(CTreeNode* node, int x, int y);
    static CTreeNode* HitItem(CTreeNode* node, int x, int y);
    int16_t CountDescendants() const;
    int16_t CountShownDescendants() const;

    const std::vector<CTreeNode*>& Children() const { return m_pChildren; }

    std::vector<CTreeNode*> m_pChildren;  // owned
    CTreeNode* m_pParent = nullptr;
    std::string m_strText;
    int32_t m_nIconId = 0;
    int32_t m_nCollapsedBoxId = 0;
    int32_t m_nExpandedBoxId = 0;
    controls::TreeRect m_rcLabel, m_rcIcon, m_rcBox;
    int16_t m_nDepth = 0;
    bool m_bLineContinues = false;
    bool m_bNoChildren = true;
    bool m_bExpanded = false;
    bool m_bSelected = false;
    bool m_bLeaf = false;

private:
    void Adopt(CTreeNode* child);
    // A node about to leave the tree with everything below it: the root forgets its
    // selection when it lies there.
    void Forget(CTreeNode* leaving);

    // On a root: the node last selected in its tree (it may have been cleared since).
    CTreeNode* m_pLastSelected = nullptr;
};

class CTreeWnd : public wxWindow {
public:
    enum { kHScrollId = 26000, kVScrollId = 26001 };

    explicit CTreeWnd(int16_t indent);
    ~CTreeWnd() override;

    // Takes the place of a dialog's control: the window fills the control's rectangle
    // (the control itself is hidden) and makes its scroll bars, both at position 1.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    bool TakeOver(wxWindow* control);

    CTreeNode* GetSelected() const { return m_pRoot ? m_pRoot->FindSelected() : nullptr; }
    static CTreeNode* NextVisible(CTreeNode* node);
    static CTreeNode* PreviousSibling(CTreeNode* node);
    static void MarkAncestorLines(CTreeNode* node);

    void LayoutNodes(const controls::TreeMetrics& m);
    int RowHeight(const controls::TreeMetrics& m) const { return m.TextHeight() + 4; }
    int MaxLabelWidth(const controls::TreeMetrics& m) const;
    int TotalHeight(const controls::TreeMetrics& m) const;
    // Draws the whole tree (client size w x h) and updates the scroll ranges.
    void Paint(wxDC& dc);

    // Scroll requests as the bars send them; orientation wxHORIZONTAL or wxVERTICAL.
    enum ScrollRequest {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        ThumbPosition,
        ThumbTrack,
        Top,
        Bottom
    };
    void Scroll(int orientation, ScrollRequest request, int thumbPos = 0);
    int ScrollPos(int orientation) const;
    int ScrollMax(int orientation) const {
        return orientation == wxHORIZONTAL ? m_nHScrollMax : m_nVScrollMax;
    }

    // Mouse handling on client coordinates; what the window's mouse events call.
    void LeftDown(const controls::TreeMetrics& m, int x, int y);
    void LeftDoubleClick(const controls::TreeMetrics& m, int x, int y);

    // Bitmaps by icon id (the low 16 bits); the owner supplies them, and each is asked for
    // once, when it is first drawn.
    std::function<wxBitmap(int id)> m_loadIcon;
    // The double click that the owning dialog hears about.
    std::function<void()> m_onDoubleClick;
    // A click on an item (after the item's own OnClick), for owners that act on one.
    std::function<void(CTreeNode*)> m_onClick;

    // The item whose label or icon lies at a point of the client area (scrolling
    // counted), laid out in the window's font; null when none.
    CTreeNode* ItemAt(int x, int y);

    wxScrollBar* m_pHScroll = nullptr;
    wxScrollBar* m_pVScroll = nullptr;
    int16_t m_nHScrollMax = 1;
    int16_t m_nVScrollMax = 1;
    CTreeNode* m_pRoot = nullptr;  // owned by whoever built the tree
    int16_t m_nIndent;

private:
    // Every visible node in display order, with the sibling shown just before it at the
    // same depth (null for a first child).
    static void ForEachVisible(CTreeNode* node, CTreeNode* previousSibling,
                               const std::function<void(CTreeNode*, CTreeNode*)>& visit);
    // The icon of that id, loaded through m_loadIcon the first time.
    const wxBitmap& Icon(int id);
    // Measures in this window's font (each label text once per font).
    void UseFontForWidths();

    std::map<int, wxBitmap> m_icons;
    std::unordered_map<std::string, int> m_widths;
    wxFont m_widthFont;

    void OnPaint(wxPaintEvent&);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnScrollEvent(wxScrollEvent&);
    void OnMouse(wxMouseEvent&);
    void OnSizeEvent(wxSizeEvent&);
    void SetRange(int orientation, int max);
    void SetPos(int orientation, int pos);
    int m_nHPos = 1, m_nVPos = 1;
    int m_nLastRowHeight = 0;
};
