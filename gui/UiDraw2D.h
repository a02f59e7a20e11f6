#pragma once
// The interface's drawing object on the engine: the 2D calls go to the graphics
// service's software framebuffer, textures and fonts load as engine resources.
// It keeps the loaded UI fonts with a per-size font choice, and the texture
// handles it loaded with their graphics texture indices.
#include <map>
#include <vector>

#include "gui/UiAnimationTable.h"
#include "gui/UiDrawInterface.h"

class CGrfx;
class CEngineInterface;
class CCamera;
class C3DObject;

class UiDraw2D : public UiDrawInterface {
public:
    // Either service may be null: the object then draws and measures nothing.
    UiDraw2D(CGrfx* graphics, CEngineInterface* engine);
    ~UiDraw2D() override = default;
    UiDraw2D(const UiDraw2D&) = delete;
    UiDraw2D& operator=(const UiDraw2D&) = delete;

    void DrawLine(int x1, int y1, int x2, int y2, const CUiColor& colour) override;
    void DrawRectangle(int left, int top, int right, int bottom, const CUiColor& colour) override;
    void Blit(int handle, int left, int top, int right, int bottom,
              const CUiColor& colour) override;
    int GetVideoMode(int* width, int* height, int* depth) override;
    void FillScreen(const CUiColor& colour) override;
    void ReleaseTexture(int handle) override;
    int LoadTexture(const char* file) override;
    int GetTextureWidth(int handle) override;
    int GetTextureHeight(int handle) override;
    void DrawText(const char* text, int left, int top, int right, int bottom, int hAlign,
                  int vAlign, int fontSize, const CUiColor& colour, int fixedSize) override;
    void PlaceText(const char* text, int left, int top, int right, int bottom, int hAlign,
                   int vAlign, int fontSize, int fixedSize, int* x, int* y, int* width,
                   int* height) override;
    void DrawTextAt(const char* text, int x, int y, int fontSize, const CUiColor& colour,
                    int fixedSize) override;
    int SetVideoMode(int width, int height, int bits, float gamma, int vsyncOff, int vsync,
                     int fsaa) override;
    void GetCaretSize(int fontSize, int* width, int* height) override;
    void GetCaretOffset(const char* text, int boxWidth, int boxHeight, int hAlign, int vAlign,
                        int fontSize, int charIndex, int* x, int* y) override;
    void GetTextSize(const char* text, int fontSize, int* width, int* height,
                     int fixedSize) override;
    float PixelToRelX(int x) override;
    float PixelToRelY(int y) override;
    int RelToPixelX(float x) override;
    int RelToPixelY(float y) override;
    void ClearFontCache() override { m_fontCache.clear(); }
    void GetClientSize(int* width, int* height) override;

    int CreateScene() override;
    void ReleaseScene(int scene) override;
    void RenderScene(int scene, float left, float top, float right, float bottom,
                     float fov) override;
    int GetTextureHandle(const char* file) override;
    void ReleaseResource(int handle) override;
    int AddSceneObject(int scene, int resource, const vec3& position,
                       const mat3& orientation) override;
    int GetObjectPoint(int scene, int object, const char* point, vec3* position,
                       mat3* orientation) override;
    int GetObjectBounds(int scene, int object, vec3* min, vec3* max) override;
    void RemoveSceneObject(int scene, int object) override;
    int ReplaceObjectTexture(int scene, int object, const char* namePart, int texture) override;
    void SetObjectAngles(int scene, int object, float pitch, float yaw, float roll) override;
    void SetObjectOrientation(int scene, int object, const mat3& orientation) override;
    void SetObjectScale(int scene, int object, float scale) override;
    void SetObjectPosition(int scene, int object, const vec3& position) override;
    void SetCameraPosition(int scene, const vec3& position) override;
    void SetCameraValue(int scene, float value) override;
    void SetCameraOrientation(int scene, const mat3& orientation) override;
    void SetObjectColor(int scene, int object, const CUiColor& colour) override;
    void SetCameraAngles(int scene, float pitch, float yaw, float roll) override;
    void SetObjectAlpha(int scene, int object, float alpha) override;
    int CreateAnimation(const char* file, int scene, int object) override;
    void ReleaseAnimation(int animation) override;
    void AdvanceAnimation(int animation, float seconds) override;
    float GetAnimationTime(int animation) override;
    void SetAnimationTime(int animation, float seconds) override;
    void KeepPointInView(int scene, int object, vec3* point) override;

    // Loads a font image; the first loaded is font 0. False when the file does not
    // load as a texture.
    bool LoadFont(const char* file);
    int GetFontCount() const { return static_cast<int>(m_fontTextures.size()); }
    // The client area stands for the window's: by default it follows the video
    // mode (the headless window is always the mode's size); a size set here (a
    // resized or minimised window, 0 x 0) overrides it, -1 x -1 follows again.
    void SetClientSize(int width, int height);
    // The graphics texture index of a handle this object loaded (-1 for a
    // negative handle, 0 for one it does not know).
    int TextureIndexOf(int handle) const;

    const UiAnimationTable& GetAnimations() const { return m_animations; }
    CGrfx* GetGraphics() const { return m_graphics; }
    CEngineInterface* GetEngine() const { return m_engine; }

private:
    struct FontChoice {
        float scale = 1.0f;
        int font = 0;
    };

    // The font for a size, null when no font is loaded.
    const FontChoice* ChooseFont(int fontSize);
    float WidthScale();
    void Measure(const FontChoice& f, const char* text, bool fixed, int* width, int* height);
    // The object of a scene, null when the scene does not hold it.
    C3DObject* SceneObject(int scene, int object) const;
    CCamera* SceneCamera(int scene) const;

    CGrfx* m_graphics;
    CEngineInterface* m_engine;
    std::vector<int> m_fontHandles;
    std::vector<int> m_fontTextures;
    std::map<int, FontChoice> m_fontCache;
    std::map<int, int> m_textures;
    UiAnimationTable m_animations;
    int m_clientWidth = -1;
    int m_clientHeight = -1;
};
