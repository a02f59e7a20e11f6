#pragma once
// The mouse pointer drawn as a control: an image that follows the mouse, sized
// from the screen height, with a dark copy below it as a shadow and an optional
// border. It never takes a click. The UI manager draws the active screen's cursor
// once more after everything else, so a cursor is marked ExplicitRender in its
// script and draws only in that pass.
#include <string>

#include "gui/BaseControl.h"

class Cursor : public BaseControl {
public:
    Cursor(UIManagerBase* owner, int id);
    ~Cursor() override;
    void OnPropertyChanged(int propertyId) override;
    void Layout(const UiRect& rect, int offset) override;
    int GetType() const override { return kControlCursor; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void DeleteChildren() override { Release(); }
    void OnMouseMove(int x, int y) override;
    void OnLeftButtonDown(int x, int y) override {}

    void Release() { SetImage(nullptr); }
    // Loads the image (null or "" lets it go); 1 when loaded or let go.
    int SetImage(const char* file);
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetSize() const { return m_size; }
    int GetShadowOffset() const { return m_shadowOffset; }

private:
    int32_t m_image = -1;
    int32_t m_x = 0, m_y = 0;
    int32_t m_size = 0, m_shadowOffset = 0;
    std::string m_imageFile;
    CUiColor m_color;
};
