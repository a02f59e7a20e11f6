#pragma once
// The engine's 2D graphics on a software framebuffer.
//
// The framebuffer is RGBA, 8 bits a channel, top row first, of the video mode's
// size: the setup record's video width and height (offsets 0 and 4) when they
// lie in 1..8192, else 800 x 600. A dedicated server has no video mode and no
// framebuffer: GetVideoMode answers 0 and drawing does nothing.
//
// Every drawing call clips to the framebuffer. Integer coordinates are widened
// before any arithmetic, and a float argument that is not a finite number within
// sane bounds (NaN, infinities, scales above 1000, texture coordinates beyond
// +-1e6) makes the call draw nothing, so nothing unchecked reaches an integer.
// Colour channels are clamped to 0..255.
//
// Textures live in a table of indices that are never reused. Index 0 is the
// "missing" texture, a magenta and black checkerboard that shows wherever an
// unknown index is drawn; index -1 in Blit2D means "no texture: fill the box".
// Files load through the engine's disk (rooted at the data root "Game").
//
// Drawing is carried out when the pixels are needed: when the framebuffer is
// read back or saved, when it is shown and something looks at what is shown (a
// window, or a reader of the presented image), and before the mode changes. A
// call kept for later holds the texture it draws, so releasing a texture draws
// nothing. Whoever reads sees exactly what the calls drew. A frame that starts
// by filling the whole framebuffer (FillScreen, FillRect over all of it, or a
// picture over all of it) and then makes exactly the calls of the last frame is
// not drawn again: the framebuffer already holds it. While nothing looks at the
// presents, a frame that fills the whole framebuffer also makes the undrawn
// frames before it needless: so a headless game nobody reads spends nothing on
// pixels, however its picture changes.
//
// The presented image (the framebuffer through the gamma ramp, as a display
// would show it) is made only when something reads it (GetPresentedImage);
// after a first read it is made at every present. With a window (the windowed
// front-end) every present also shows it there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"  // QR_PRINTF

class CEngineContext;
class CWindowFrontEnd;
class CFramebuffer;
struct CFont;
struct CGrfxTexture;
struct CImage;
struct tagDrawCommand;

// Texture information as GetTextureInfo answers it.
struct tagTexture {
    int width = 0;
    int height = 0;
    int format = 0;       // 0 opaque, 1 colour with alpha, 3 alpha mask (colour from the blit)
    int glyphHeight = 0;  // fonts only, else 0
};

// A pixel rectangle: left and top inside, right and bottom outside.
struct tagRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A picture handed to DrawPixels: RGBA, 8 bits a channel, top row first.
struct CPixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4
};

// One recorded drawing call (see SetRecording).
struct tagDrawCall {
    enum Kind {
        kFillScreen,
        kFillRect,
        kLine,
        kRectangle,
        kBlit,
        kText,
        kTextFS,
        kPixels,
    };
    Kind kind = kFillScreen;
    int texture = -1;                    // blit texture or text font
    int64_t x = 0, y = 0, w = 0, h = 0;  // box, or line end points (x, y)-(w, h)
    int r = 0, g = 0, b = 0, a = 255;
    float scale = 0.0f, widthScale = 0.0f;
    std::string text;
    bool operator==(const tagDrawCall&) const = default;
};

class CGrfx {
public:
    // Made by CZelvo::Init (the graphics service of the services block): the
    // framebuffer of the setup record's video mode, none for a dedicated server.
    explicit CGrfx(CEngineContext& engine);
    virtual ~CGrfx();
    CGrfx(const CGrfx&) = delete;
    CGrfx& operator=(const CGrfx&) = delete;
    // The window every present shows the frame in and every mode change
    // resizes (null: none); the engine attaches it while it is open.
    void AttachWindow(CWindowFrontEnd* window) { m_window = window; }

    // --- video mode -------------------------------------------------------------
    // Writes width, height and bits (each pointer may be null); answers 0 when there
    // is no mode (dedicated server), else 1.
    int GetVideoMode(int* width, int* height, int* depth) const;
    // Changes the mode: a new black framebuffer of width x height (1..8192 each) and
    // the gamma when it is a positive number. vsyncOff, vsync and fsaa are kept for
    // GetModeFlags; they change nothing in a software framebuffer. Answers 1 on
    // success, 0 for an invalid size or on a dedicated server (nothing changes).
    int SetVideoMode(int width, int height, int bits, float gamma, int vsyncOff, int vsync,
                     int fsaa);
    // The flags of the last mode change (each pointer may be null).
    void GetModeFlags(int* vsyncOff, int* vsync, int* fsaa) const;
    // Called after every mode change that changed the size, with the old and the
    // new size (the engine hands it to the input, whose pointer keeps its place
    // on the picture); null for none.
    using ModeListener = std::function<void(int oldWidth, int oldHeight, int width, int height)>;
    void SetModeListener(ModeListener listener) { m_modeListener = std::move(listener); }

    // --- gamma --------------------------------------------------------------------
    // Gamma 0.5 is neutral; above brightens, below darkens: a presented channel is
    // 255 x (c / 255) ^ (0.5 / gamma). Kept within 0.05..4.0; not a number is ignored.
    void SetGamma(float gamma);
    float GetGamma() const { return m_gamma; }  // the gamma in force

    // --- drawing -------------------------------------------------------------------
    // Fills the whole framebuffer with the colour (alpha 255) when fillColor is
    // non-zero. clearDepth asks for the depth buffer too: this renderer draws no 3D
    // pixels and keeps no depth buffer, so it is recorded only.
    void FillScreen(int clearDepth, int fillColor, int r, int g, int b);
    // Shows the framebuffer: the presented image becomes the framebuffer through
    // the gamma ramp (the same as ending a scene).
    void ShowVirtualScreen();
    // Sets every pixel of the rectangle to exactly r, g, b, a (no blending) when
    // fillColor is non-zero. A null rectangle means the whole framebuffer.
    void FillRect(const tagRect* rect, int fillColor, int r, int g, int b, int a);
    // A one-pixel line from (x1, y1) to (x2, y2), both ends included, blended with
    // alpha a.
    void DrawLine(int x1, int y1, int x2, int y2, int r, int g, int b, int a);
    // The outline of the box with corners (x1, y1) and (x2, y2), corners included,
    // each pixel drawn once.
    void DrawRectangle(int x1, int y1, int x2, int y2, int r, int g, int b, int a);
    // Stretches a texture over the box (x, y, w, h); nothing for w or h below 1.
    //   texture   texture index; -1 fills the box with the colour instead
    //   alpha     0..255, multiplies the texture's alpha
    //   smooth    non-zero: bilinear sampling, else nearest texel
    //   r, g, b   tint: multiplies the texel colour (255 keeps it)
    //   flip      bit 0 mirrors left-right, bit 1 top-bottom
    //   uv        null, or 8 floats: texture coordinates (u, v) of the box's
    //             bottom-left, bottom-right, top-right and top-left corners (v = 0 is
    //             the texture's top row); given coordinates repeat the texture
    //             outside 0..1, the default (0,1),(1,1),(1,0),(0,0) clamps
    //   blendMode 1 adds the source (times its alpha) to the framebuffer; any
    //             other value blends it over
    //   r2,g2,b2  second colour, added to the tinted texel when addSecond is
    //             non-zero (alpha-mask textures get all their colour from it)
    void Blit2D(int texture, int x, int y, int w, int h, int alpha, int smooth, int r, int g, int b,
                int flip, const float* uv, int blendMode, int r2, int g2, int b2, int addSecond);
    // Text with its top-left corner at (x, y) in a font texture (engine/gfx/detail/Font.h),
    // proportional (DrawScaledText) or fixed-size (DrawScaledTextFS). Glyphs are
    // scale times the font's height high; widthScale is the mode's width over 640,
    // the width of the interface's 640 x 480 design, and glyphs are scale x
    // widthScale x 480 / the mode's height wide: on a 4:3 mode they keep their
    // shape, on a wider one they widen as the interface's relative layout does
    // (without a mode, scale x widthScale). UnstretchedWidthScale() gives the
    // widthScale that keeps the shape on the current mode. The format
    // is printf-style; callers pass "%s" and the text, so a '%' in the text is
    // drawn as it is. At most 4095 bytes of the formatted text are drawn.
    void DrawScaledText(int x, int y, int font, int r, int g, int b, int a, float scale,
                        float widthScale, const char* format, ...) QR_PRINTF(11, 12);
    void DrawScaledTextFS(int x, int y, int font, int r, int g, int b, int a, float scale,
                          float widthScale, const char* format, ...) QR_PRINTF(11, 12);
    // The size in pixels of what the matching draw call covers for the same text.
    // Both outputs are 0 for an unknown font or a bad scale.
    void GetScaledTextSize(int font, float scale, float widthScale, int* width, int* height,
                           const char* format, ...) QR_PRINTF(7, 8);
    void GetScaledTextFSSize(int font, float scale, float widthScale, int* width, int* height,
                             const char* format, ...) QR_PRINTF(7, 8);
    float UnstretchedWidthScale() const;

    // A picture (the 3D renderer's view) with its top-left corner at (x, y),
    // clipped to the framebuffer. blend 0 copies its pixels, alpha included;
    // non-zero blends it over by its alpha. The picture is kept (shared) until it
    // is drawn; a picture of the wrong size for its pixels draws nothing. Every
    // call is a new picture: a frame holding one is never taken as a repeat.
    void DrawPixels(int x, int y, std::shared_ptr<const CPixelImage> image, int blend);

    // --- textures --------------------------------------------------------------------
    // Loads an image file (engine/gfx/detail/Image.h) below the data root; a font file becomes
    // a font texture. Answers the new texture index (1 or more), or -1 after a log
    // line when the file is missing or not an image. The file is read at every
    // load; the same bytes read lately are not decoded again.
    int LoadTexture(const char* path);
    // A texture from an image in memory (name for the books only). -1 on failure.
    // (Engine-internal: CImage is engine/gfx/detail/Image.h.)
    int CreateTexture(const char* name, const CImage& image);
    // Forgets a texture; 1 when it existed. Index 0 cannot be released.
    int ReleaseTexture(int texture);
    // Width, height, format and glyph height; null for an unknown index.
    const tagTexture* GetTextureInfo(int texture) const;
    // The font metrics of a font texture (engine/gfx/detail/Font.h); null for
    // other textures, so game code may ask whether a texture is a font.
    const CFont* GetFont(int texture) const;
    // Textures held, the missing texture included.
    int GetTextureCount() const { return static_cast<int>(m_textures.size()); }

    // --- reading back ---------------------------------------------------------------
    // The framebuffer's pixels (width x height x 4 bytes), empty without a mode.
    // The reference stays valid; its contents are those of the last call.
    const std::vector<uint8_t>& GetFramebuffer() const;
    // The last presented image (the framebuffer as shown, through the gamma ramp
    // of that moment; alpha 255). Before any present: the black framebuffer of
    // the mode. The reference stays valid and follows later presents.
    const std::vector<uint8_t>& GetPresentedImage() const;
    // How many times the framebuffer was shown.
    int GetPresentCount() const { return m_presentCount; }
    // One pixel; false outside the framebuffer.
    bool ReadPixel(int x, int y, uint8_t rgba[4]) const;
    // Frames not drawn again because they repeated the last one (see above).
    int GetRepeatedFrameCount() const { return m_repeatedFrames; }
    // Drawing calls carried out on the framebuffer so far (the work done).
    int64_t GetDrawnCallCount() const { return m_drawnCalls; }

    // --- draw-call recorder ----------------------------------------------------------
    // While on, every drawing call is appended to a list (at most kMaxRecorded; the
    // oldest half is dropped when full). Off by default.
    static constexpr size_t kMaxRecorded = 65536;
    // Turning the recorder off also forgets what it recorded.
    void SetRecording(bool on);
    const std::vector<tagDrawCall>& GetDrawCalls() const { return m_calls; }
    void ClearDrawCalls() { m_calls.clear(); }

private:
    using Texture = CGrfxTexture;
    // Where the presented image comes from until it is made: nothing (made), the
    // framebuffer, the pixels kept when drawing went on, or black (a new mode).
    enum class PresentedSource { kMade, kFramebuffer, kSaved, kBlack };

    // The height of the interface's design, which a text's widthScale is measured against.
    static constexpr float kTextDesignHeight = 480.0f;

    bool HasMode() const { return m_width > 0 && m_height > 0; }
    // The factor across of a text's widthScale on the current mode.
    float AcrossScale(float widthScale) const;
    void Resize(int width, int height, int bits);
    void BuildGammaRamp();
    void Present();
    const Texture* FindTexture(int texture) const;
    std::shared_ptr<const Texture> FindShared(int texture) const;
    // A new index for a texture.
    int AddTexture(std::shared_ptr<const Texture> texture);
    // The texture decoded from a file of this path and these bytes, when it is
    // still remembered; and remembering one.
    std::shared_ptr<const Texture> FindLoaded(const std::string& path,
                                              const std::vector<uint8_t>& bytes);
    void RememberLoaded(const std::string& path, std::vector<uint8_t> bytes, int texture);
    void Record(const tagDrawCall& call);
    // Keeps a drawing call for the next Flush (nothing without a mode).
    void Submit(tagDrawCommand&& command);
    // Carries out the kept calls, unless they repeat the frame the framebuffer
    // already holds: first those of the frames presented, then the rest.
    void Flush() const;
    void DrawCalls(std::vector<tagDrawCommand>& calls, bool afterPresent) const;
    // Carries out the calls of the presented frames kept undrawn.
    void DrawPresentedCalls() const;
    bool CoversAll(size_t first) const;
    // At a present nobody reads: keeps the frame's calls undrawn (dropping the
    // frames it paints over, or itself when it repeats the frame before). False
    // when too much is kept: then it is drawn.
    bool KeepPresentedFrame();
    // Before the framebuffer changes: keeps the pixels an unmade presented image
    // is to be made from (taking them over when the next frame overwrites all).
    void KeepPresentedSource(bool overwritesAll) const;
    void MakePresented() const;
    void DrawText(bool fixed, int x, int y, int font, int r, int g, int b, int a, float scale,
                  float widthScale, const char* text);
    void MeasureText(bool fixed, int font, float scale, float widthScale, const char* text,
                     int* width, int* height) const;
    // The extent of a text laid out in a font texture at scales sx by sy.
    void TextExtent(const std::shared_ptr<const Texture>& font, const std::string& text, double sx,
                    double sy, bool fixed, int64_t* width, int64_t* height) const;
    class CLog* Log() const;

    CEngineContext& m_engine;
    CWindowFrontEnd* m_window = nullptr;
    ModeListener m_modeListener;
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_vsyncOff = 0, m_vsync = 0, m_fsaa = 0;
    float m_gamma = 0.5f;
    uint8_t m_gammaRamp[256] = {};
    std::unordered_map<int, std::shared_ptr<const Texture>> m_textures;
    int m_nextTexture = 1;
    // The textures decoded from files lately, with the files' bytes, newest
    // first, at most kLoadedBudget bytes of files and pixels together. Textures
    // are never changed once made, so one decoding serves every load of the
    // same bytes.
    struct LoadedFile {
        std::string path;
        std::vector<uint8_t> bytes;
        std::shared_ptr<const Texture> texture;
    };
    static constexpr size_t kLoadedBudget = 32 * 1024 * 1024;
    std::vector<LoadedFile> m_loaded;
    size_t m_loadedBytes = 0;
    bool m_recording = false;
    std::vector<tagDrawCall> m_calls;

    // The pixels are made when they are read, so the reading calls are const.
    std::unique_ptr<CFramebuffer> m_frame;
    mutable std::vector<tagDrawCommand> m_pending;  // calls since the last Flush
    // The first m_presentedCalls of them belong to m_presentedFrames frames
    // presented but not drawn; the presented image is the framebuffer after them.
    mutable size_t m_presentedCalls = 0;
    mutable int m_presentedFrames = 0;
    static constexpr size_t kMaxKeptCalls = 65536;
    static constexpr size_t kMaxKeptPictures = 2;
    mutable std::vector<tagDrawCommand> m_lastFrame;  // what the framebuffer holds
    mutable bool m_lastFrameKnown = false;            // it began with a full fill
    mutable int m_repeatedFrames = 0;
    mutable int64_t m_drawnCalls = 0;
    // The last text laid out: the interface measures a text and then draws it
    // (an outlined text nine times over, a pixel apart), so one layout serves a
    // run of calls. The font is held, so its address names no other font.
    struct LaidOutText {
        std::shared_ptr<const Texture> font;
        std::string text;
        double sx = 0.0, sy = 0.0;
        bool fixed = false;
        int64_t width = 0, height = 0;
    };
    mutable LaidOutText m_lastLaidOut;

    int m_presentCount = 0;
    uint8_t m_presentedRamp[256] = {};  // the ramp of the last present
    mutable PresentedSource m_presentedSource = PresentedSource::kBlack;
    mutable std::vector<uint8_t> m_presented;
    mutable std::vector<uint8_t> m_presentedPixels;  // the framebuffer as presented, when kept
    mutable bool m_presentedRead = false;            // after a first read: made at every present
};
