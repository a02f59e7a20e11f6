#pragma once
// CBinocsItem (item type 1): binoculars, and the base of the rifle scope. Raising
// them to the eye narrows the hunter's view by the profile's Zoom steps (one click
// sound a step) and measures the distance to what the hunter looks at, every
// RangeUpdateFrequency seconds while they are up.
//
// Field of view at aim amount a and zoom factor z: a x (90 / z) + (1 - a) x 60
// degrees (1x gives 90 at full aim, 6x gives 15). A profile without Zoom values
// has no steps: zoom level -1 and the plain 60-degree view, raised or not. A step
// of 0 or less (or not a number) counts as 1x, so no view is ever 90 / 0 wide.
#include <cstdint>
#include <vector>

#include "items/ItemKind.h"

class CBinocsItem : public CItemKind<CItem, kItemBinocs, 1> {
public:
    static constexpr float kWideFOV = 90.0f;
    static constexpr const char* kZoomInSound = "Data\\Items\\Common\\Sounds\\ZoomIn.wav";
    static constexpr const char* kZoomOutSound = "Data\\Items\\Common\\Sounds\\ZoomOut.wav";

    using CItemKind::CItemKind;

    // ---- CItem
    // The base set-up; the zoom steps taken from the profile, the level at 0 (-1
    // without steps).
    int CreateAnim(CItemResource& profile) override;
    void Update() override;
    // To the eye, or down from it when it is at the eye or on its way there (while
    // it comes down a use waits). That is all a use does: no use program runs and
    // the binoculars are never busy in use, so each press answers at once.
    void Use() override;
    float GetFOV() const override;
    int GetZoomLevel() const override { return m_zoomLevel; }
    // The next (previous) level, -1 at the last (first) one; the level stays.
    int GetNextZoomLevel() const override;
    int GetPreviousZoomLevel() const override;
    // A click up or down (none for the same level), then the level held to the
    // steps there are; without steps nothing changes and nothing clicks.
    void SetZoomLevel(int level) override;
    // Lowered: the hunter's item view; at the eye (aim above 0): back to its view.
    void UpdateOwnerView() override;

    // The zoom factors, one per step (none for a profile without Zoom values).
    const std::vector<float>& GetZoomSteps() const { return m_zoom; }
    // The factor of the current level (1 outside the steps).
    float GetZoomFactor() const;
    // The last distance measured, whole metres; 0 when the ray hit nothing.
    int32_t GetRange() const { return m_range; }
    // The last distance measured; -1 for a profile without a range finder (no
    // RangeUpdateFrequency), which measures nothing.
    int GetRangeFinderDistance() const override;
    float GetRangeTimer() const { return m_rangeTimer; }

protected:
    // One step of the rangefinder: counts down, and measures when the time is up.
    void StepRangefinder();
    // The distance (world units) along the hunter's view to the first thing hit;
    // negative when nothing is hit (or there is no view to measure along).
    virtual float MeasureRange() const;

private:
    std::vector<float> m_zoom;
    int32_t m_zoomLevel = 0;
    int32_t m_range = 0;
    float m_rangeTimer = 0.0f;
};
