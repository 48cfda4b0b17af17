// CGL on wxGLCanvas / wxGLContext (GLX through GTK).
#include "viewer/GL.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>

#include "platform/Paint.h"

namespace {

// Intensities by the bits of one colour component.
const uint8_t kRamp1[2] = {0, 255};
const uint8_t kRamp2[4] = {0, 85, 170, 255};
const uint8_t kRamp3[8] = {0, 36, 73, 109, 146, 182, 219, 255};

uint8_t Ramp(int index, int bits, int shift) {
    unsigned value = (static_cast<unsigned>(index) >> shift) & 0xff;
    switch (bits) {
        case 1:
            return kRamp1[value & 0x1];
        case 2:
            return kRamp2[value & 0x3];
        case 3:
            return kRamp3[value & 0x7];
        default:
            return 0;
    }
}

struct SystemColour {
    int index;
    uint8_t red, green, blue;
};

// Entries of the 3-3-2 palette replaced by the desktop's fixed colours.
const SystemColour kSystemColours[12] = {
    {3, 128, 0, 0},       {24, 0, 128, 0},      {27, 128, 128, 0},    {64, 0, 0, 128},
    {67, 128, 0, 128},    {88, 0, 128, 128},    {173, 192, 192, 192}, {181, 192, 220, 192},
    {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128},
};

}  // namespace

void viewer::FillRgbPalette(const viewer::GLPixelFormat& f, viewer::GLLogPalette& palette) {
    palette = viewer::GLLogPalette();
    // A format that needs a palette has at most 8 colour bits.
    int bits = f.colorBits < 0 ? 0 : (f.colorBits > 8 ? 8 : f.colorBits);
    int count = 1 << bits;
    for (int i = 0; i < count; ++i) {
        viewer::GLPaletteEntry& e = palette.entries[i];
        e.red = Ramp(i, f.redBits, f.redShift);
        e.green = Ramp(i, f.greenBits, f.greenShift);
        e.blue = Ramp(i, f.blueBits, f.blueShift);
        e.flags = 0;
    }
    if (f.colorBits == 8 && f.redBits == 3 && f.redShift == 0 && f.greenBits == 3 &&
        f.greenShift == 3 && f.blueBits == 2 && f.blueShift == 6) {
        for (const SystemColour& c : kSystemColours) {
            palette.entries[c.index] = viewer::GLPaletteEntry{c.red, c.green, c.blue, 0};
        }
    }
}

CGL::CGL() = default;

CGL::~CGL() {
    Destroy();
}

void CGL::BuildAttributes(uint8_t pixelType, uint32_t flags, wxGLAttributes& attrs,
                          bool accumulation) {
    attrs.Reset();
    attrs.PlatformDefaults();
    if (pixelType == PFD_TYPE_RGBA) attrs.RGBA();
    // 24 colour bits, as asked; the depth buffer takes the deepest the server has (GLX
    // treats sizes as minimums, and Mesa offers 24 bits where 32 are asked for elsewhere).
    attrs.MinRGBA(8, 8, 8, 0).Depth(24);
    if (flags & PFD_DOUBLEBUFFER) attrs.DoubleBuffer();
    // The antialiased draw style adds up its passes in an accumulation buffer; without
    // one the scene library draws a single pass.
    if (accumulation) attrs.MinAcumRGBA(16, 16, 16, 0);
    attrs.EndList();
}

bool CGL::Create(wxGLCanvas* window, uint8_t pixelType, uint32_t flags) {
    (void)pixelType;
    (void)flags;
    if (!window) return false;
    m_pClientDC = window;
    m_pDC = window;
    // The buffers are swapped after each picture whatever the format says.
    m_bDoubleBuffered = true;
    auto* context = new wxGLContext(window);
    if (!context->IsOK()) {
        delete context;
        return false;
    }
    m_hGLRC = context;
    m_pWnd = window;
    // The context is bound, and the palette made, at the first binding (MakeCurrent).
    InitGL();
    return true;
}

viewer::GLPixelFormat CGL::DescribePixelFormat() const {
    viewer::GLPixelFormat f;
    GLint r = 0, g = 0, b = 0;
    glGetIntegerv(GL_RED_BITS, &r);
    glGetIntegerv(GL_GREEN_BITS, &g);
    glGetIntegerv(GL_BLUE_BITS, &b);
    GLboolean rgba = GL_TRUE;
    glGetBooleanv(GL_RGBA_MODE, &rgba);
    f.pixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    f.redBits = r;
    f.greenBits = g;
    f.blueBits = b;
    f.blueShift = 0;
    f.greenShift = b;
    f.redShift = b + g;
    f.colorBits = r + g + b;
    f.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (m_bDoubleBuffered ? PFD_DOUBLEBUFFER : 0);
    // X visuals of 8 bits or fewer are pseudo-colour and need a colour map.
    if (f.colorBits > 0 && f.colorBits <= 8) f.flags |= PFD_NEED_PALETTE;
    return f;
}

bool CGL::CreateGLPalette() {
    if (!m_hGLRC) return false;
    return CreateGLPalette(DescribePixelFormat());
}

bool CGL::CreateGLPalette(const viewer::GLPixelFormat& f) {
    if (!(f.flags & PFD_NEED_PALETTE) && f.pixelType != PFD_TYPE_COLORINDEX) return false;
    auto palette = std::make_unique<viewer::GLLogPalette>();
    if (f.pixelType == PFD_TYPE_COLORINDEX) {
        FillPalette(palette.get());
    } else {
        viewer::FillRgbPalette(f, *palette);
    }
    m_pPalette = std::move(palette);
    // A GLX true-colour visual has no logical palette to realise; the table is kept for
    // the view's palette handling.
    return true;
}

int CGL::FillPalette(viewer::GLLogPalette*) {
    return 0;
}

bool CGL::Resize(int width, int height) {
    if (width < 1 || height < 1) return false;
    if (m_bFirstResize) {
        m_bFirstResize = false;
        InitGL();
    }
    SizeChanged(width, height);
    return true;
}

void CGL::InitGL() {
    ++m_nInitGLCount;
    m_bGLStateReady = false;
    MakeCurrent();
    m_bDoubleBuffered = true;
    InitScene();
}

bool CGL::Render() {
    // A window that cannot take a picture yet is asked to paint again; the toolkit lays
    // it out before its next paint.
    if (!MakeCurrent()) {
        if (IsDrawable()) m_pWnd->Refresh(false);
        return false;
    }
    DrawScene();
    if (m_bDoubleBuffered && IsDrawable()) {
        m_pDC->SwapBuffers();
        ++m_nSwapCount;
    }
    return true;
}

bool CGL::MakeCurrent() {
    // A true-colour visual needs no palette selection; only the context is bound. Binding
    // fails while the window is not yet realised; the GL state is then set up at the first
    // binding that succeeds, so a picture never goes out without its depth test.
    if (!IsDrawable()) return false;
    // The GL sizes a window's buffers when a context is first bound to it, and after that
    // only at a swap. Bound while the window is still 1 x 1 (made, not yet laid out), the
    // first picture would be drawn into one pixel and lost: with no second picture to
    // follow, the view would stay blank. The first binding waits for the window's size.
    if (!m_bBound && !platform::NativeWindowHasItsSize(*m_pDC)) return false;
    if (!m_hGLRC->SetCurrent(*m_pDC)) return false;
    if (!m_bBound) {
        m_bBound = true;
        CreateGLPalette();
    }
    if (!m_bGLStateReady) ApplyGLState();
    return true;
}

bool CGL::IsDrawable() const {
    // The canvas has its X window only once it is shown.
    return m_hGLRC && m_pDC && m_pDC->GetXWindow() != 0;
}

void CGL::ApplyGLState() {
    // Coin does not enable depth testing itself.
    glEnable(GL_DEPTH_TEST);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
    m_bGLStateReady = true;
}

void CGL::Destroy() {
    m_pPalette.reset();
    if (m_hGLRC) {
        // wxGLContext releases itself from being current before it is deleted.
        delete m_hGLRC;
        m_hGLRC = nullptr;
    }
    m_pDC = nullptr;
    m_pClientDC = nullptr;
    m_bGLStateReady = false;
    m_bBound = false;
}
