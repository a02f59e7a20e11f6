/*
 * Draws textures for Image and ImageButton and holds the press-sound test they share with buttons
 * and check boxes. Image loads its main and glow textures whenever their file properties change,
 * through LoadInto, which releases the old handle before loading the new file and records its
 * name. ImageButton loads six textures the same way but draws through a child Image face. On each
 * Render it picks one file name and one colour from the enabled, pressed, focus and cursor-over
 * state and writes them into the face's properties.
 */
#include "gui/Image.h"

#include <strings.h>

#include <cmath>

#include "common/Rounding.h"
#include "gui/Rect.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"

namespace {
// Sound ids passed to PlayUISound: 0 when a press runs, 1 when it goes down.
constexpr int kPressSound = 0, kDownSound = 1;
}

bool CanSoundPress(const BaseControl& c) {
    return c.IsEnabledAndOpen() && c.IsShown() && !c.IsInactive();
}

Image::Image(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    m_properties.RegisterString(kPropImageFile, &m_imageFile);
    m_properties.RegisterString(kPropImageGlowFile, &m_imageGlowFile);
    m_properties.RegisterColor(kPropColor, &m_color);
    m_properties.RegisterBool(kPropDrawGlow, &m_drawGlow);
    m_properties.RegisterBool(kPropKeepAspectRatio, &m_keepAspectRatio);
}

Image::~Image() {
    Image::Release();
}

int Image::LoadInto(const char* file, int* handle, std::string* name, bool keepSameName) {
    const std::string wanted = file ? file : "";  // file may be *name itself
    UiDrawInterface* draw = Draw();
    // The handle is released and reset before anything else, so a failed load leaves -1 rather
    // than the old texture.
    if (*handle >= 0 && draw)
        draw->ReleaseTexture(*handle);
    *handle = -1;
    if (wanted.empty()) {
        name->clear();
        return 1;
    }
    // With keepSameName, a file equal to the stored name except for letter case keeps the stored
    // spelling. The name is stored even if the load then fails.
    if (!keepSameName || strcasecmp(name->c_str(), wanted.c_str()) != 0)
        *name = wanted;
    *handle = draw ? draw->LoadTexture(wanted.c_str()) : -1;
    // Without a draw interface the result is 0 and the handle stays -1.
    return *handle >= 0 ? 1 : 0;
}

int Image::SetImage(const char* file, int propertyId) {
    if (propertyId == kPropImageFile)
        return LoadInto(file, &m_image, &m_imageFile, true);
    if (propertyId == kPropImageGlowFile)
        return LoadInto(file, &m_glow, &m_imageGlowFile, true);
    // Other property ids load nothing and return 0.
    return 0;
}

void Image::Release() {
    SetImage(nullptr, kPropImageFile);
    SetImage(nullptr, kPropImageGlowFile);
}

void Image::OnPropertyChanged(int propertyId) {
    BaseControl::OnPropertyChanged(propertyId);
    if (propertyId == kPropImageFile || propertyId == kPropImageGlowFile) {
        const std::string file = m_properties.GetText(propertyId);
        SetImage(file.c_str(), propertyId);
    }
}

void Image::Render(float alpha, int drawChildren, int explicitPass) {
    UiDrawInterface* draw = Draw();
    // Without a loaded image the call still goes to the base Render with the unchanged alpha, so
    // the children keep drawing.
    if (!IsShown() || m_image < 0) {
        BaseControl::Render(alpha, drawChildren, explicitPass);
        return;
    }
    // Outside its own pass, or with no draw interface, neither the image nor its children draw.
    if (explicitPass != m_explicitRender || !draw)
        return;
    const float opacity = m_alpha * alpha;
    const UiRect& p = m_pixel;
    int h = GetPixelHeight();
    // Example: a control 200 pixels wide with a 64x32 texture gets h = 200*32/64 = 100. The rect's
    // bottom is then ignored and the image hangs from its top.
    if (m_keepAspectRatio) {
        const int tw = draw->GetTextureWidth(m_image), th = draw->GetTextureHeight(m_image);
        if (tw > 0)
            h = FloatToInt(static_cast<double>(GetPixelWidth()) * th / tw);
    }
    if (m_drawBorder) {
        const int bw = BorderPixels(*draw, m_borderWidth);
        // Handle -1 is blitted over the image area expanded by the border width on every side.
        draw->Blit(-1, p.left - bw, p.top - bw, p.right + bw, p.top + h + bw,
                   WithOpacity(m_colorBorder, opacity));
    }
    CUiColor colour = m_color;
    // The cursor-over shine adds 64 to the colour's RGB before the opacity is applied.
    if (m_shineOnCursorOver && m_cursorOver)
        AddToColorRGB(colour, 64);
    colour = WithOpacity(colour, opacity);
    // The glow is blitted first, so the main image is drawn over it in the same colour.
    if (m_drawGlow && m_glow >= 0)
        draw->Blit(m_glow, p.left, p.top, p.right, p.top + h, colour);
    draw->Blit(m_image, p.left, p.top, p.right, p.top + h, colour);
    // Children get the combined opacity, so nested alphas multiply.
    BaseControl::Render(opacity, drawChildren, explicitPass);
}

// ---- ImageButton

ImageButton::ImageButton(UIManagerBase* owner, int id) : Image(owner, id) {
    m_properties.RegisterColor(kPropColor, &m_color);
    m_properties.RegisterColor(kPropColorInactive, &m_colorInactive);
    m_properties.RegisterColor(kPropColorDisabled, &m_colorDisabled);
    m_properties.RegisterColor(kPropColorPressed, &m_colorPressed);
    m_properties.RegisterColor(kPropColorCursorOver, &m_colorCursorOver);
    m_properties.RegisterString(kPropImageInactive, &m_imageInactive);
    m_properties.RegisterString(kPropImageDisabled, &m_imageDisabled);
    m_properties.RegisterString(kPropImagePressed, &m_imagePressed);
    m_properties.RegisterString(kPropImageCursorOver, &m_imageCursorOver);
    m_canFocus = 1;
    m_shineOnCursorOver = 1;
    // Properties set on the button also pass to its face child.
    m_properties.SetAllPassToChildren(true);
}

ImageButton::~ImageButton() {
    ImageButton::Release();
}

int ImageButton::Init() {
    Image::Init();
    auto face = std::make_unique<Image>(m_owner, kFaceId);
    // The face takes the button's shine flag as it stands at Init, which the constructor sets to
    // 1.
    face->Properties().SetBool(kPropShineOnCursorOver, m_shineOnCursorOver);
    face->Init();
    AddChild(std::move(face), 1);
    SetRect(m_left, m_top, m_right, m_bottom);
    return 1;
}

int ImageButton::SetImage(const char* file, int propertyId) {
    switch (propertyId) {
        case kPropImageFile:
            // keepSameName is false here, so a new name always replaces the stored one, even when
            // only its letter case differs.
            return LoadInto(file, &m_image, &m_imageFile, false);
        case kPropImageGlowFile:
            return LoadInto(file, &m_glow, &m_imageGlowFile, false);
        case kPropImagePressed:
            return LoadInto(file, &m_pressedImage, &m_imagePressed, false);
        case kPropImageInactive:
            return LoadInto(file, &m_inactiveImage, &m_imageInactive, false);
        case kPropImageDisabled:
            return LoadInto(file, &m_disabledImage, &m_imageDisabled, false);
        case kPropImageCursorOver:
            return LoadInto(file, &m_cursorOverImage, &m_imageCursorOver, false);
        default:
            return 0;
    }
}

void ImageButton::Release() {
    for (int id : {kPropImageFile, kPropImageGlowFile, kPropImagePressed, kPropImageInactive,
                   kPropImageDisabled, kPropImageCursorOver})
        SetImage(nullptr, id);
}

void ImageButton::OnPropertyChanged(int propertyId) {
    // Calls BaseControl rather than Image, so Image's handler does not also run for the two image
    // properties handled below.
    BaseControl::OnPropertyChanged(propertyId);
    switch (propertyId) {
        case kPropImageFile:
        case kPropImageGlowFile:
        case kPropImagePressed:
        case kPropImageInactive:
        case kPropImageDisabled:
        case kPropImageCursorOver: {
            const std::string file = m_properties.GetText(propertyId);
            SetImage(file.c_str(), propertyId);
            break;
        }
        default:
            break;
    }
}

void ImageButton::QueuePress() {
    if (CanSoundPress(*this))
        PlayUISound(kDownSound);
    BaseControl::QueuePress();
}

void ImageButton::OnLeftButtonDown(int x, int y) {
    if (HitTest(x, y) && CanSoundPress(*this))
        PlayUISound(kDownSound);
    BaseControl::OnLeftButtonDown(x, y);
}

void ImageButton::Press() {
    if (CanSoundPress(*this))
        PlayUISound(kPressSound);
    BaseControl::Press();
}

void ImageButton::Render(float alpha, int drawChildren, int explicitPass) {
    BaseControl* face = FindControl(kFaceId, 0);
    if (!face) {
        BaseControl::Render(alpha, drawChildren, explicitPass);
        return;
    }
    // The shifted face needs the cursor still over a pressed button, while the pressed image and
    // colour below need only m_pressed.
    const bool pressedLook =
        IsEnabledAndOpen() && !IsInactive() && (IsShownPressed() || (m_pressed && m_cursorOver));
    if (pressedLook)
        face->SetRect(m_left + 0.0015f, m_top + 0.002f, m_right + 0.001f, m_bottom + 0.002f);
    else
        face->SetRect(m_left, m_top, m_right, m_bottom);
    // The cursor-over image and colour are never chosen for an inactive button.
    const bool over = m_cursorOver && !IsInactive();
    const std::string* image = &m_imageInactive;
    CUiColor colour = m_colorInactive;
    if (!IsEnabledAndOpen()) {
        image = &m_imageDisabled;
        colour = m_colorDisabled;
    } else if (!IsInactive() && (IsShownPressed() || m_pressed)) {
        image = &m_imagePressed;
        colour = m_colorPressed;
    } else {
        const bool focused = m_focused != 0;
        image = focused ? &m_imageFile : &m_imageInactive;
        // The cursor-over image is used only once its texture has loaded on the button, while the
        // cursor-over colour applies regardless.
        if (over && m_cursorOverImage >= 0)
            image = &m_imageCursorOver;
        colour = over ? m_colorCursorOver : focused ? m_color : m_colorInactive;
    }
    face->Properties().SetColor(kPropColor, colour);
    // The face gets a file name rather than a handle, so what is drawn is set through the face's
    // own ImageFile property.
    face->Properties().SetText(kPropImageFile, image->c_str());
    BaseControl::Render(alpha, drawChildren, explicitPass);
}
