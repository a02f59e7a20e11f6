#pragma once
// An integer between SliderMin and SliderMax shown as a thumb (Image child 8) on
// a track (Image child 7); dragged along the track or moved by the arrow keys.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "gui/BaseControl.h"

class Slider : public BaseControl {
public:
    static constexpr int kTrackId = 7, kThumbId = 8;

    Slider(UIManagerBase* owner, int id);
    void OnPropertyChanged(int propertyId) override;
    int Init() override;
    void SetRect(float left, float top, float right, float bottom) override;
    int GetType() const override { return kControlSlider; }
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void Update(float seconds) override;
    void OnKeyDown(int key) override;

    // max below min becomes min + 1; the value is kept in the range.
    void SetRange(int min, int max);
    void SetValue(int value);
    int GetValue() const { return m_value; }
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    // (value - min) / (max - min); 0 for a range of one value.
    float GetRatio() const;
    void SetRatio(float ratio);
    int SetPartImage(int childId, const char* file);

private:
    int32_t m_min = 0, m_max = 100, m_value = 0;
    std::string m_imageA, m_imageB;
    CUiColor m_color, m_colorInactive, m_colorDisabled, m_colorPressed;
    float m_lastSoundTime = 0.0f;
};

// Stores the file for a part and loads it into the part's Image child; the
// Image's answer, 0 when the child is missing or not an Image.
int SetPartImageOf(BaseControl& owner, int childId, const char* file, std::string* store);
// Gives the owner an initialised Image child for each part id, shining under the
// cursor as shine (1 or 0) says.
void AddImageParts(BaseControl& owner, std::initializer_list<int> parts, int32_t shine);
// The colour of a dragged thumb: disabled, pressed under the cursor, focused, or
// at rest.
const CUiColor& ThumbColor(const BaseControl& owner, const CUiColor& focused,
                           const CUiColor& rest, const CUiColor& disabled,
                           const CUiColor& pressed);
// Where a cursor coordinate lies from lo to hi: 0 at or before lo, 1 at or after hi.
float SpanFraction(int64_t cursor, int64_t lo, int64_t hi);
