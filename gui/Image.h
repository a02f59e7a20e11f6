#pragma once
// A texture stretched over the control, optionally with a glow texture under it,
// a border and an aspect-kept height. Also the part images of sliders, spins,
// scroll bars and check boxes. ImageButton is an Image whose face (an Image
// child, id 9) shows one of five images and colours by state.
#include <string>

#include "gui/BaseControl.h"

class Image : public BaseControl {
public:
    Image(UIManagerBase* owner, int id);
    ~Image() override;
    void OnPropertyChanged(int propertyId) override;
    int GetType() const override { return kControlImage; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    // The image keeps no children of its own: this slot frees its textures.
    void DeleteChildren() override { Release(); }

    // Loads the file as the texture of an image property (ImageFile, ImageGlowFile
    // here); null or "" lets it go. 1 when loaded or let go, 0 otherwise.
    virtual int SetImage(const char* file, int propertyId);
    virtual void Release();
    int GetImageHandle() const { return m_image; }
    const std::string& GetImageFile() const { return m_imageFile; }

protected:
    // Lets the old texture go and loads the file; the name is stored too.
    int LoadInto(const char* file, int* handle, std::string* name, bool keepSameName);

    int32_t m_image = -1;
    int32_t m_glow = -1;
    std::string m_imageFile;
    std::string m_imageGlowFile;
    CUiColor m_color;
    int32_t m_drawGlow = 0;
    int32_t m_keepAspectRatio = 0;
};

class ImageButton : public Image {
public:
    static constexpr int kFaceId = 9;

    ImageButton(UIManagerBase* owner, int id);
    ~ImageButton() override;
    void OnPropertyChanged(int propertyId) override;
    int Init() override;
    int GetType() const override { return kControlImageButton; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void Release() override;
    void QueuePress() override;
    void OnLeftButtonDown(int x, int y) override;
    void Press() override;
    int SetImage(const char* file, int propertyId) override;

private:
    CUiColor m_colorInactive, m_colorDisabled, m_colorPressed, m_colorCursorOver;
    int32_t m_inactiveImage = -1, m_disabledImage = -1, m_pressedImage = -1, m_cursorOverImage = -1;
    std::string m_imageInactive, m_imageDisabled, m_imagePressed, m_imageCursorOver;
};

// The press sounds of buttons, check boxes and image buttons: 1 when a press is
// queued or the button goes down (active, enabled and shown), 0 when it runs.
bool CanSoundPress(const BaseControl& control);
