#pragma once
// The one door through which the interface draws: every control and screen
// reaches the engine's 2D (and, for model views, 3D) services through these
// operations, never directly. UiDraw2D is the implementation on the engine; tests
// may put a recorder in its place.
//
// Coordinates: pixels are ints of the current video mode; relative coordinates
// are floats, fractions 0..1 of the screen. Text sizes are in 1/500 of the screen
// height and text widths scale with screen width / 640.
#include <string>

#include "engine/core/Math.h"
#include "gui/UiColor.h"

class UiDrawInterface {
public:
    virtual ~UiDrawInterface() = default;

    virtual void DrawLine(int x1, int y1, int x2, int y2, const CUiColor& colour) = 0;
    // The outline of the box.
    virtual void DrawRectangle(int left, int top, int right, int bottom,
                               const CUiColor& colour) = 0;
    // A texture stretched over the box and tinted; handle -1 fills the box.
    virtual void Blit(int handle, int left, int top, int right, int bottom,
                      const CUiColor& colour) = 0;
    // Writes the mode (each pointer may be null; 0 when there is none); answers 0
    // when there is no video mode.
    virtual int GetVideoMode(int* width, int* height, int* depth) = 0;
    virtual void FillScreen(const CUiColor& colour) = 0;
    virtual void ReleaseTexture(int handle) = 0;
    // A texture handle, negative on failure.
    virtual int LoadTexture(const char* file) = 0;
    virtual int GetTextureWidth(int handle) = 0;
    virtual int GetTextureHeight(int handle) = 0;
    // The text aligned in a pixel box (hAlign/vAlign 0 left/top, 1 centre, 2
    // right/bottom). The text is always drawn as it is: a '%' is a '%'.
    virtual void DrawText(const char* text, int left, int top, int right, int bottom, int hAlign,
                          int vAlign, int fontSize, const CUiColor& colour, int fixedSize) = 0;
    // Where DrawText puts the text in that box: the top left corner of its letters
    // (*x, *y) and their size, as GetTextSize measures it. DrawText draws there.
    // All four outputs are always written.
    virtual void PlaceText(const char* text, int left, int top, int right, int bottom, int hAlign,
                           int vAlign, int fontSize, int fixedSize, int* x, int* y, int* width,
                           int* height) = 0;
    // The text with the top left corner of its letters at (x, y), as DrawText
    // draws it once placed: a text drawn several times a pixel apart (an
    // outline) is placed once.
    virtual void DrawTextAt(const char* text, int x, int y, int fontSize, const CUiColor& colour,
                            int fixedSize) = 0;
    virtual int SetVideoMode(int width, int height, int bits, float gamma, int vsyncOff, int vsync,
                             int fsaa) = 0;
    virtual void GetCaretSize(int fontSize, int* width, int* height) = 0;
    // The offset inside the box of the point after the first charIndex characters.
    virtual void GetCaretOffset(const char* text, int boxWidth, int boxHeight, int hAlign,
                                int vAlign, int fontSize, int charIndex, int* x, int* y) = 0;
    // The size of the text as DrawText draws it; both outputs are always written
    // (0 when nothing can be measured).
    virtual void GetTextSize(const char* text, int fontSize, int* width, int* height,
                             int fixedSize) = 0;
    virtual float PixelToRelX(int x) = 0;
    virtual float PixelToRelY(int y) = 0;
    virtual int RelToPixelX(float x) = 0;
    virtual int RelToPixelY(float y) = 0;
    virtual void ClearFontCache() = 0;
    // The size of the window's client area in pixels (0 when it has none, as a
    // minimised window or a dedicated server); mouse messages are in these pixels.
    virtual void GetClientSize(int* width, int* height) = 0;

    // ---- 3D scenes for model views. Each scene operation makes the scene the
    // engine's active one for its work and gives the old one back afterwards.
    // Object operations on an object the scene does not hold do nothing.
    virtual int CreateScene() = 0;
    virtual void ReleaseScene(int scene) = 0;
    // Draws the scene into the relative rectangle with a field of view (degrees).
    virtual void RenderScene(int scene, float left, float top, float right, float bottom,
                             float fov) = 0;
    // A resource handle of any file (model, light, fog, effects), negative on failure.
    virtual int GetTextureHandle(const char* file) = 0;
    virtual void ReleaseResource(int handle) = 0;
    // An object made from a loaded resource, -1 when there is none.
    virtual int AddSceneObject(int scene, int resource, const vec3& position,
                               const mat3& orientation) = 0;
    // The position and orientation of a named point of the object's model; 1
    // when found.
    virtual int GetObjectPoint(int scene, int object, const char* point, vec3* position,
                               mat3* orientation) = 0;
    // The bounds box of the object's model (its own units, unscaled); 1 when
    // the object has a model.
    virtual int GetObjectBounds(int scene, int object, vec3* min, vec3* max) = 0;
    virtual void RemoveSceneObject(int scene, int object) = 0;
    // Replaces every texture of the object whose name contains the part (any
    // case); 1 when one was replaced.
    virtual int ReplaceObjectTexture(int scene, int object, const char* namePart, int texture) = 0;
    virtual void SetObjectAngles(int scene, int object, float pitch, float yaw, float roll) = 0;
    virtual void SetObjectOrientation(int scene, int object, const mat3& orientation) = 0;
    virtual void SetObjectScale(int scene, int object, float scale) = 0;
    virtual void SetObjectPosition(int scene, int object, const vec3& position) = 0;
    virtual void SetCameraPosition(int scene, const vec3& position) = 0;
    // The far clip distance of the scene's camera.
    virtual void SetCameraValue(int scene, float value) = 0;
    virtual void SetCameraOrientation(int scene, const mat3& orientation) = 0;
    virtual void SetObjectColor(int scene, int object, const CUiColor& colour) = 0;
    virtual void SetCameraAngles(int scene, float pitch, float yaw, float roll) = 0;
    virtual void SetObjectAlpha(int scene, int object, float alpha) = 0;
    // An animation of the object from a file; its handle, or -1.
    virtual int CreateAnimation(const char* file, int scene, int object) = 0;
    virtual void ReleaseAnimation(int animation) = 0;
    // Poses the model at the animation's time, then moves the time on.
    virtual void AdvanceAnimation(int animation, float seconds) = 0;
    virtual float GetAnimationTime(int animation) = 0;
    virtual void SetAnimationTime(int animation, float seconds) = 0;
    // Moves the point at least 10 units inside every plane of the scene's view
    // volume that it lies outside of.
    virtual void KeepPointInView(int scene, int object, vec3* point) = 0;
};
