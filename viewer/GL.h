// CGL: the OpenGL context of one window, on wxGLCanvas + wxGLContext (GLX).
// Makes the context current, initialises the GL state once, forwards size changes and
// swaps the buffers after each picture; what is drawn is left to a derived class.
#pragma once
#include <cstdint>
#include <memory>

class wxGLCanvas;
class wxGLContext;
class wxGLAttributes;

// Pixel-format words, kept so that callers can say what they want in the usual terms.
#ifndef PFD_TYPE_RGBA
#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_NEED_PALETTE 0x00000080
#endif

namespace viewer {

// What the chosen pixel format turned out to be (filled from the live GL context).
struct GLPixelFormat {
    uint8_t pixelType = PFD_TYPE_RGBA;
    uint32_t flags = 0;
    int colorBits = 24;
    int redBits = 8, redShift = 16;
    int greenBits = 8, greenShift = 8;
    int blueBits = 8, blueShift = 0;
};

struct GLPaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

// A logical palette of 256 entries for palette-based formats.
struct GLLogPalette {
    uint16_t version = 0x300;
    uint16_t numEntries = 256;
    GLPaletteEntry entries[256];
};

// Fills the RGB ramps (and the twelve system colours in the 3-3-2 layout) for a format
// that needs a palette. Portable maths, no GL.
void FillRgbPalette(const GLPixelFormat& format, GLLogPalette& palette);

}  // namespace viewer

class CGL {
public:
    CGL();
    virtual ~CGL();
    CGL(const CGL&) = delete;
    CGL& operator=(const CGL&) = delete;

    // Sets up the context on the canvas. The canvas' visual was chosen when it was
    // created (see BuildAttributes); false when no context can be made.
    bool Create(wxGLCanvas* window, uint8_t pixelType, uint32_t flags);
    bool Resize(int width, int height);
    void InitGL();
    // Binds the context and draws one picture; false when the window cannot take one yet.
    bool Render();
    // Binds the context to the canvas; false when it cannot be bound yet.
    bool MakeCurrent();
    void Destroy();
    // Builds the palette when the format needs one; false when it needs none.
    bool CreateGLPalette();
    bool CreateGLPalette(const viewer::GLPixelFormat& format);
    // The format of the current context (GL_RED_BITS ...). Needs a current context.
    viewer::GLPixelFormat DescribePixelFormat() const;

    void ApplyGLState();
    // A context and a canvas that has its window: GL calls can go to it.
    bool IsDrawable() const;
    // The canvas attributes that stand for a pixel type and flags (24 colour bits,
    // depth buffer, double buffer when asked), with accumulation an accumulation buffer
    // of 16 bits a colour.
    static void BuildAttributes(uint8_t pixelType, uint32_t flags, wxGLAttributes& attrs,
                                bool accumulation = true);

    virtual int SizeChanged(int width, int height) = 0;
    virtual int InitScene() = 0;
    virtual int DrawScene() = 0;
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual int FillPalette(viewer::GLLogPalette* palette);

    bool m_bFirstResize = true;
    wxGLContext* m_hGLRC = nullptr;     // owned
    wxGLCanvas* m_pDC = nullptr;        // the drawable every GL call uses
    wxGLCanvas* m_pClientDC = nullptr;  // same canvas; set by Create, cleared by Destroy
    std::unique_ptr<viewer::GLLogPalette> m_pPalette;  // only for palette-based formats
    wxGLCanvas* m_pWnd = nullptr;
    bool m_bDoubleBuffered = false;

    bool m_bGLStateReady = false;  // depth test and buffers set on the current binding
    bool m_bBound = false;         // the context has been bound to the canvas once

    // Counters for tests and diagnostics.
    int m_nInitGLCount = 0;
    int m_nSwapCount = 0;
};
