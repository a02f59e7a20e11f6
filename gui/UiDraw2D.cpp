/*
 * Adapts the interface's drawing calls to a graphics service and an engine, turning byte colours,
 * pixel rectangles and font sizes into the arguments those services take. Text goes through
 * ChooseFont, which picks the loaded font texture whose glyph height is nearest a target derived
 * from the screen height. It caches that choice per size until fonts or the video mode change, and
 * Measure and the draw calls then use its scale. The 3D calls check that an object belongs to the
 * named scene before touching it, and calls that create things make the scene active through a
 * bracket that restores the previous one. Animations are delegated to a table that shares the
 * engine pointer.
 */
#include "gui/UiDraw2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/Rounding.h"
#include "engine/EngineInterface.h"
#include "engine/gfx/Grfx.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"

UiDraw2D::UiDraw2D(CGrfx* graphics, CEngineInterface* engine)
    : m_graphics(graphics), m_engine(engine) {
    // The table needs the same engine to load, pose and release animations.
    m_animations.SetEngine(engine);
}

void UiDraw2D::DrawLine(int x1, int y1, int x2, int y2, const CUiColor& c) {
    if (m_graphics)
        m_graphics->DrawLine(x1, y1, x2, y2, c.r, c.g, c.b, c.a);
}

void UiDraw2D::DrawRectangle(int left, int top, int right, int bottom, const CUiColor& c) {
    if (m_graphics)
        m_graphics->DrawRectangle(left, top, right, bottom, c.r, c.g, c.b, c.a);
}

// Non-negative handles this object never recorded map to index 0, and Blit and the size queries
// then use that texture.
int UiDraw2D::TextureIndexOf(int handle) const {
    if (handle < 0)
        return -1;
    auto it = m_textures.find(handle);
    return it == m_textures.end() ? 0 : it->second;
}

void UiDraw2D::Blit(int handle, int left, int top, int right, int bottom, const CUiColor& c) {
    if (!m_graphics)
        return;
    const int texture = TextureIndexOf(handle);
    // Alpha-mask textures take their colour from the second colour.
    const tagTexture* info = texture >= 0 ? m_graphics->GetTextureInfo(texture) : nullptr;
    const bool mask = info && info->format == 3;
    // The extent is taken in 64 bits, so that left -2e9 and right 2e9 give 4e9 and are refused
    // instead of overflowing; empty or inverted rectangles draw nothing.
    const int64_t w = static_cast<int64_t>(right) - left, h = static_cast<int64_t>(bottom) - top;
    if (w < 1 || h < 1 || w > INT32_MAX || h > INT32_MAX)
        return;
    // The colour's alpha and RGB go to the blit, and its RGB is repeated as the mask colour only
    // for mask textures, zeros otherwise.
    m_graphics->Blit2D(texture, left, top, static_cast<int>(w), static_cast<int>(h), c.a, 1, c.r,
                       c.g, c.b, 0, nullptr, 0, mask ? c.r : 0, mask ? c.g : 0, mask ? c.b : 0, 1);
}

int UiDraw2D::GetVideoMode(int* width, int* height, int* depth) {
    int w = 0, h = 0, d = 0;
    const int ok = m_graphics ? m_graphics->GetVideoMode(&w, &h, &d) : 0;
    // Returns the graphics service's result, 0 without one; on failure every output is zeroed, so
    // callers that ignore the result still see 0 x 0 x 0. Each output pointer may be null.
    if (!ok)
        w = h = d = 0;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (depth)
        *depth = d;
    return ok;
}

// The colour's alpha is not passed on.
void UiDraw2D::FillScreen(const CUiColor& c) {
    if (m_graphics)
        m_graphics->FillScreen(1, 1, c.r, c.g, c.b);
}

void UiDraw2D::ReleaseTexture(int handle) {
    if (m_engine && handle >= 0)
        m_engine->ReleaseResource(handle);
}

int UiDraw2D::LoadTexture(const char* file) {
    if (!m_engine || !file || !*file)
        return -1;
    const int handle = m_engine->LoadResource(file, nullptr, 0);
    if (handle < 0)
        return handle;
    // Remembers the graphics texture index for the handle so Blit and the size queries can find
    // it; loading the same handle again overwrites the entry.
    m_textures[handle] = m_engine->GetTextureIndex(handle);
    return handle;
}

// Zero when there is no graphics service or no texture info for the handle's index.
int UiDraw2D::GetTextureWidth(int handle) {
    const tagTexture* info =
        m_graphics ? m_graphics->GetTextureInfo(TextureIndexOf(handle)) : nullptr;
    return info ? info->width : 0;
}

int UiDraw2D::GetTextureHeight(int handle) {
    const tagTexture* info =
        m_graphics ? m_graphics->GetTextureInfo(TextureIndexOf(handle)) : nullptr;
    return info ? info->height : 0;
}

bool UiDraw2D::LoadFont(const char* file) {
    // Cached choices are dropped first because a new font can be a closer match for sizes already
    // chosen.
    ClearFontCache();
    const int handle = LoadTexture(file);
    if (handle < 0)
        return false;
    // A handle with no texture index cannot serve as a font, so its resource is released again.
    const int texture = m_engine->GetTextureIndex(handle);
    if (texture < 0) {
        m_engine->ReleaseResource(handle);
        return false;
    }
    // The two vectors grow together; a font's number is its position in them, which is what
    // FontChoice::font stores.
    m_fontHandles.push_back(handle);
    m_fontTextures.push_back(texture);
    return true;
}

const UiDraw2D::FontChoice* UiDraw2D::ChooseFont(int fontSize) {
    if (m_fontTextures.empty() || !m_graphics)
        return nullptr;
    // Cached entries live in a std::map, whose elements do not move, so the returned pointer stays
    // valid until the cache is cleared.
    auto hit = m_fontCache.find(fontSize);
    if (hit != m_fontCache.end())
        return &hit->second;
    int height = 0;
    GetVideoMode(nullptr, &height, nullptr);
    // The target glyph height follows the screen height: 600 lines at size 10 give 12 pixels, and
    // no target goes below 6.
    const int target = std::max(6, FloatToInt(static_cast<double>(height) * fontSize * 0.002));
    int best = -1, bestGlyph = 0, distance = 999999;
    for (size_t i = 0; i < m_fontTextures.size(); ++i) {
        const tagTexture* info = m_graphics->GetTextureInfo(m_fontTextures[i]);
        if (!info || info->glyphHeight <= 0)
            continue;
        const int d = std::abs(info->glyphHeight - target);
        // The strict comparison keeps the earlier font on ties, and fonts without a glyph height
        // are skipped.
        if (d < distance) {
            distance = d;
            best = static_cast<int>(i);
            bestGlyph = info->glyphHeight;
        }
    }
    // When no font has a usable glyph height nothing is cached, so the search runs again on the
    // next call.
    if (best < 0)
        return nullptr;
    FontChoice& f = m_fontCache[fontSize];
    f.font = best;
    // The scale stretches the chosen glyphs to the target: 12 over a 16-pixel font gives 0.75.
    f.scale = static_cast<float>(target) / static_cast<float>(bestGlyph);
    return &f;
}

float UiDraw2D::WidthScale() {
    int width = 0;
    GetVideoMode(&width, nullptr, nullptr);
    // A horizontal factor that grows with the screen width, e.g. 2.0 at 1280 pixels wide.
    return static_cast<float>(width) * 0.0015625f;
}

// Needs a choice from ChooseFont, which guarantees a valid font index and a graphics service; the
// text goes through "%s", so format characters in it are printed, not interpreted.
void UiDraw2D::Measure(const FontChoice& f, const char* text, bool fixed, int* width, int* height) {
    *width = *height = 0;
    const int texture = m_fontTextures[static_cast<size_t>(f.font)];
    if (fixed)
        m_graphics->GetScaledTextFSSize(texture, f.scale, WidthScale(), width, height, "%s", text);
    else
        m_graphics->GetScaledTextSize(texture, f.scale, WidthScale(), width, height, "%s", text);
}

// Reports 0 x 0 when no font is loaded or the text is null; either output may be null.
void UiDraw2D::GetTextSize(const char* text, int fontSize, int* width, int* height, int fixedSize) {
    int w = 0, h = 0;
    const FontChoice* f = ChooseFont(fontSize);
    if (f && text)
        Measure(*f, text, fixedSize != 0, &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

namespace {
// Where a span of `size` pixels starts in [low, high) for an alignment; centring
// halves by an arithmetic shift (rounds down).
int64_t AlignStart(int64_t low, int64_t high, int64_t size, int align) {
    // Align 1 centres, 2 puts the span against high, anything else against low; low 0, high 101,
    // size 20 centres at 40. The sums are in 64 bits, so extreme edges cannot overflow before the
    // clamp.
    if (align == 1)
        return low + ((high - low - size) >> 1);
    if (align == 2)
        return high - size;
    return low;
}
int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

void UiDraw2D::PlaceText(const char* text, int left, int top, int right, int bottom, int hAlign,
                         int vAlign, int fontSize, int fixedSize, int* x, int* y, int* width,
                         int* height) {
    // Unlike GetTextSize, this needs all four outputs non-null, since the measured width and
    // height are read back to align.
    GetTextSize(text, fontSize, width, height, fixedSize);
    *x = ClampToInt(AlignStart(left, right, *width, hAlign));
    *y = ClampToInt(AlignStart(top, bottom, *height, vAlign));
}

void UiDraw2D::DrawText(const char* text, int left, int top, int right, int bottom, int hAlign,
                        int vAlign, int fontSize, const CUiColor& c, int fixedSize) {
    // Without a font nothing is measured or drawn.
    if (!text || !ChooseFont(fontSize))
        return;
    int x = 0, y = 0, w = 0, h = 0;
    PlaceText(text, left, top, right, bottom, hAlign, vAlign, fontSize, fixedSize, &x, &y, &w, &h);
    DrawTextAt(text, x, y, fontSize, c, fixedSize);
}

void UiDraw2D::DrawTextAt(const char* text, int x, int y, int fontSize, const CUiColor& c,
                          int fixedSize) {
    const FontChoice* f = ChooseFont(fontSize);
    if (!f || !text)
        return;
    const int texture = m_fontTextures[static_cast<size_t>(f->font)];
    // Fixed and proportional text use different graphics calls but the same font scale and width
    // factor.
    if (fixedSize)
        m_graphics->DrawScaledTextFS(x, y, texture, c.r, c.g, c.b, c.a, f->scale, WidthScale(),
                                     "%s", text);
    else
        m_graphics->DrawScaledText(x, y, texture, c.r, c.g, c.b, c.a, f->scale, WidthScale(), "%s",
                                   text);
}

int UiDraw2D::SetVideoMode(int width, int height, int bits, float gamma, int vsyncOff, int vsync,
                           int fsaa) {
    // Font choices depend on the screen height, so they are cleared before the mode changes; the
    // engine's display is used when there is an engine, the object's own graphics otherwise.
    ClearFontCache();
    CGrfx* display = m_engine ? m_engine->GetDisplay() : m_graphics;
    return display
               ? display->SetVideoMode(width, height, bits, gamma, vsyncOff, vsync, fsaa)
               : 0;
}

void UiDraw2D::GetCaretSize(int fontSize, int* width, int* height) {
    int sw = 0, sh = 0;
    // The caret is 0.3% of the screen width wide and as tall as the font target without its lower
    // limit: 800 x 600 at size 10 gives 2 x 12, and never less than 1 x 1.
    GetVideoMode(&sw, &sh, nullptr);
    *width = std::max(1, FloatToInt(sw * 0.003));
    *height = std::max(1, FloatToInt(static_cast<double>(sh) * fontSize * 0.002));
}

void UiDraw2D::GetCaretOffset(const char* text, int boxWidth, int boxHeight, int hAlign, int vAlign,
                              int fontSize, int charIndex, int* x, int* y) {
    *x = *y = 0;
    // A null text or a negative index leaves the offset at 0, 0; an index past the end measures
    // the whole text.
    const FontChoice* f = text && charIndex >= 0 ? ChooseFont(fontSize) : nullptr;
    if (!f)
        return;
    const std::string whole(text);
    const std::string prefix =
        whole.substr(0, std::min<size_t>(whole.size(), static_cast<size_t>(charIndex)));
    int fw = 0, fh = 0, pw = 0, ph = 0;
    // The full width places the line in the box, and the prefix width places the caret within the
    // line.
    Measure(*f, whole.c_str(), false, &fw, &fh);
    Measure(*f, prefix.c_str(), false, &pw, &ph);
    if (hAlign == 0)
        *x = pw;
    else if (hAlign == 1)
        *x = ((boxWidth - fw) >> 1) + pw;
    else if (hAlign == 2)
        *x = boxWidth - (fw - pw);
    // Vertical placement uses the prefix height, and alignment 0 or any other value keeps y at the
    // top.
    if (vAlign == 1)
        *y = (boxHeight - ph) / 2;
    else if (vAlign == 2)
        *y = boxHeight - ph;
}

// Returns 0 instead of dividing when the width is unknown.
float UiDraw2D::PixelToRelX(int x) {
    int w = 0;
    GetVideoMode(&w, nullptr, nullptr);
    return w > 0 ? static_cast<float>(x) / static_cast<float>(w) : 0.0f;
}

float UiDraw2D::PixelToRelY(int y) {
    int h = 0;
    GetVideoMode(nullptr, &h, nullptr);
    return h > 0 ? static_cast<float>(y) / static_cast<float>(h) : 0.0f;
}

// The fraction is rounded, so 0.5 on an 800-wide screen gives 400.
int UiDraw2D::RelToPixelX(float x) {
    int w = 0;
    GetVideoMode(&w, nullptr, nullptr);
    return FloatToInt(x * static_cast<float>(w));
}

int UiDraw2D::RelToPixelY(float y) {
    int h = 0;
    GetVideoMode(nullptr, &h, nullptr);
    return FloatToInt(y * static_cast<float>(h));
}

void UiDraw2D::SetClientSize(int width, int height) {
    m_clientWidth = width;
    m_clientHeight = height;
}

void UiDraw2D::GetClientSize(int* width, int* height) {
    // The override applies only when both stored sizes are non-negative; otherwise the video mode
    // answers. Both outputs must be non-null.
    if (m_clientWidth >= 0 && m_clientHeight >= 0) {
        *width = m_clientWidth;
        *height = m_clientHeight;
        return;
    }
    GetVideoMode(width, height, nullptr);
}

// ---- 3D scenes

namespace {
// Makes a scene the engine's active one for the life of the bracket.
class SceneBracket {
public:
    // The previous scene is read before selecting, and the destructor puts it back on every return
    // path of the enclosing call.
    SceneBracket(CEngineInterface* engine, int scene)
        : m_engine(engine), m_previous(engine ? engine->GetActiveScene() : 0) {
        if (m_engine)
            m_engine->SelectScene(scene);
    }
    ~SceneBracket() {
        if (m_engine)
            m_engine->SelectScene(m_previous);
    }
    SceneBracket(const SceneBracket&) = delete;
    SceneBracket& operator=(const SceneBracket&) = delete;

private:
    CEngineInterface* m_engine;
    int m_previous;
};
}  // namespace

// Checking the object's scene id makes every object call of this class a no-op for an object of
// another scene.
C3DObject* UiDraw2D::SceneObject(int scene, int object) const {
    C3DObject* o = m_engine ? m_engine->GetObject(object) : nullptr;
    return o && o->GetSceneId() == scene ? o : nullptr;
}

CCamera* UiDraw2D::SceneCamera(int scene) const {
    // A negative scene id yields no camera.
    CScene* s = m_engine && scene >= 0 ? m_engine->GetScene(scene) : nullptr;
    return s ? &s->GetCamera() : nullptr;
}

int UiDraw2D::CreateScene() {
    return m_engine ? m_engine->CreateScene() : -1;
}

void UiDraw2D::ReleaseScene(int scene) {
    // Scene 0 and negative ids are never released.
    if (m_engine && scene > 0)
        m_engine->ReleaseScene(scene);
}

void UiDraw2D::RenderScene(int scene, float left, float top, float right, float bottom, float fov) {
    int w = 0, h = 0;
    // Nothing is drawn without an engine, a video mode or the scene.
    if (!m_engine || !GetVideoMode(&w, &h, nullptr) || !m_engine->GetScene(scene))
        return;
    SceneBracket bracket(m_engine, scene);
    // The fractions map to pixels of the mode: on an 800-wide screen, left 0.25 and right 0.75
    // give 200 and 600.
    const tagRect rect{FloatToInt(w * left), FloatToInt(h * top), FloatToInt(w * right),
                       FloatToInt(h * bottom)};
    if (m_graphics)
        m_graphics->FillRect(&rect, 1, 0, 0, 0, 0);
    CCamera& camera = m_engine->GetCamera();
    // The engine's camera is narrowed to the view for this render and set back to the full screen
    // afterwards, before the bracket reselects the previous scene, so later rendering is not
    // confined to the view.
    camera.SetViewport(w * left, h * top, w * (right - left), h * (bottom - top));
    m_engine->RenderScene(scene, left, top, right, bottom, fov);
    camera.SetViewport(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
}

int UiDraw2D::GetTextureHandle(const char* file) {
    // Unlike LoadTexture, the handle's texture index is not recorded, so TextureIndexOf gives 0
    // for it.
    if (!m_engine || !file || !*file)
        return -1;
    return m_engine->LoadResource(file, nullptr, 0);
}

void UiDraw2D::ReleaseResource(int handle) {
    ReleaseTexture(handle);
}

int UiDraw2D::AddSceneObject(int scene, int resource, const vec3& position,
                             const mat3& orientation) {
    if (!m_engine || !m_engine->GetScene(scene) || !m_engine->GetResource(resource))
        return -1;
    // The object is created with the scene selected, and the previous scene is back once this
    // returns.
    SceneBracket bracket(m_engine, scene);
    // Position and orientation come later, from the view's own pose.
    return m_engine->CreateObjectFromResource(resource, vec3(), Mat3Identity());
}

int UiDraw2D::GetObjectPoint(int scene, int object, const char* point, vec3* position,
                             mat3* orientation) {
    C3DObject* o = SceneObject(scene, object);
    vec3 p;
    mat3 m;
    int id = -1;
    // Outputs are written only on success, through temporaries, so a failed lookup leaves them
    // untouched; both must be non-null.
    if (!o || !point || !o->FindPart(point, &p, &m, &id))
        return 0;
    *position = p;
    *orientation = m;
    return 1;
}

int UiDraw2D::GetObjectBounds(int scene, int object, vec3* min, vec3* max) {
    C3DObject* o = SceneObject(scene, object);
    const CModel* model = o ? o->GetModel() : nullptr;
    // Returns 0 for a missing model or a null output.
    if (!model || !min || !max)
        return 0;
    *min = model->GetBoundsMin();
    *max = model->GetBoundsMax();
    return 1;
}

void UiDraw2D::RemoveSceneObject(int scene, int object) {
    // A non-null object implies an engine, so m_engine is not null here.
    if (SceneObject(scene, object))
        m_engine->ReleaseObject(object);
}

int UiDraw2D::ReplaceObjectTexture(int scene, int object, const char* namePart, int texture) {
    C3DObject* o = SceneObject(scene, object);
    // Succeeds only when at least one texture was replaced.
    return o && namePart && o->ReplaceTextures(namePart, texture) > 0 ? 1 : 0;
}

// The angles are in degrees and become an orientation matrix, which then takes the same path as
// SetObjectOrientation.
void UiDraw2D::SetObjectAngles(int scene, int object, float pitch, float yaw, float roll) {
    mat3 m;
    AnglesDegToUVN(pitch, yaw, roll, &m);
    SetObjectOrientation(scene, object, m);
}

void UiDraw2D::SetObjectOrientation(int scene, int object, const mat3& orientation) {
    if (C3DObject* o = SceneObject(scene, object))
        o->SetOrientation(orientation);
}

void UiDraw2D::SetObjectScale(int scene, int object, float scale) {
    if (C3DObject* o = SceneObject(scene, object))
        o->SetScale(scale);
}

void UiDraw2D::SetObjectPosition(int scene, int object, const vec3& position) {
    if (C3DObject* o = SceneObject(scene, object))
        o->SetPosition(position);
}

void UiDraw2D::SetCameraPosition(int scene, const vec3& position) {
    if (CCamera* c = SceneCamera(scene))
        c->SetPosition(position);
}

void UiDraw2D::SetCameraValue(int scene, float value) {
    // The near clip distance is fixed at 1; the value sets the far one.
    if (CCamera* c = SceneCamera(scene))
        c->SetClipDistances(1.0f, value);
}

void UiDraw2D::SetCameraOrientation(int scene, const mat3& orientation) {
    if (CCamera* c = SceneCamera(scene))
        c->SetOrientation(orientation);
}

void UiDraw2D::SetObjectColor(int scene, int object, const CUiColor& c) {
    // Channels become fractions of 256, so 255 maps to 0.99609375, not 1.0.
    constexpr float k = 0.00390625f;  // 1/256
    if (C3DObject* o = SceneObject(scene, object))
        o->SetColor(c.r * k, c.g * k, c.b * k, c.a * k);
}

void UiDraw2D::SetCameraAngles(int scene, float pitch, float yaw, float roll) {
    mat3 m;
    AnglesDegToUVN(pitch, yaw, roll, &m);
    SetCameraOrientation(scene, m);
}

void UiDraw2D::SetObjectAlpha(int scene, int object, float alpha) {
    if (C3DObject* o = SceneObject(scene, object))
        o->SetOpacity(alpha);
}

int UiDraw2D::CreateAnimation(const char* file, int scene, int object) {
    // The object must already be in the scene; the bracket then keeps that scene active while the
    // table looks the object up and binds the animation.
    if (!SceneObject(scene, object))
        return -1;
    SceneBracket bracket(m_engine, scene);
    return m_animations.Create(file, object);
}

void UiDraw2D::ReleaseAnimation(int animation) {
    m_animations.Release(animation);
}

void UiDraw2D::AdvanceAnimation(int animation, float seconds) {
    m_animations.Advance(animation, seconds);
}

float UiDraw2D::GetAnimationTime(int animation) {
    return m_animations.GetTime(animation);
}

void UiDraw2D::SetAnimationTime(int animation, float seconds) {
    m_animations.SetTime(animation, seconds);
}

void UiDraw2D::KeepPointInView(int scene, int object, vec3* point) {
    CCamera* c = SceneCamera(scene);
    // The object only has to belong to the scene; only the point is moved.
    if (!point || !c || !SceneObject(scene, object))
        return;
    // The six planes of the view volume, normals pointing in: near, far, and the
    // four sides of the horizontal field of view and the viewport's aspect.
    const mat3& m = c->GetOrientation();
    const vec3& p = c->GetPosition();
    const float w = c->GetViewportWidth(), h = c->GetViewportHeight();
    // Half the field of view, converted from degrees to radians; the vertical extent scales it by
    // the viewport's height over width, or keeps it when the width is zero.
    const float tx = std::tan(c->GetFOV() * 0.5f * 0.017453292f);
    const float ty = w > 0.0f ? tx * h / w : tx;
    const vec3 planes[6] = {m.n,
                            -m.n,
                            Vec3Normalize(m.n * tx + m.u),
                            Vec3Normalize(m.n * tx - m.u),
                            Vec3Normalize(m.n * ty + m.v),
                            Vec3Normalize(m.n * ty - m.v)};
    // Each plane keeps points with dot(normal, x) - d >= 0: the near one those at least near units
    // ahead of the camera, the far one those no more than far units ahead.
    const float d[6] = {Vec3Dot(m.n, p) + c->GetNear(), -(Vec3Dot(m.n, p) + c->GetFar()),
                        Vec3Dot(planes[2], p),          Vec3Dot(planes[3], p),
                        Vec3Dot(planes[4], p),          Vec3Dot(planes[5], p)};
    for (int i = 0; i < 6; ++i) {
        // s is how far the point lies inside the plane beyond a 10-unit margin; when negative the
        // point is pushed along the normal by -s, so s = -4 moves it 4 units to sit exactly 10
        // inside. Planes are handled in order, and a later push can move the point back across an
        // earlier plane.
        const float s = Vec3Dot(planes[i], *point) - d[i] - 10.0f;
        if (s < 0.0f)
            *point += planes[i] * -s;
    }
}
