/*
 * Drives a windmill from the level wind. Init looks up the helper indices once. Each Update, only
 * while the wind is present, turns the support by the wind angle, advances the helix by time and
 * strength, and starts or retunes a looping sound. A helper index of -1 skips its step, and the
 * playback handle is kept until the destructor stops it.
 */
#include "world/WindmillObject.h"

#include <cmath>

#include "engine/gfx/Sndfx.h"
#include "engine/world/Model.h"

CWindmillObject::CWindmillObject(const CLevelWind* wind, CSndfx* sound)
    : m_wind(wind), m_sndfx(sound) {}

CWindmillObject::~CWindmillObject() {
    // Only a started loop is stopped; -1 means nothing ever played.
    if (m_sndfx && m_playback >= 0)
        m_sndfx->StopPlayback(m_playback);
}

int CWindmillObject::Init() {
    const C3DObject* o = GetOwner();
    if (!o)
        return 1;
    m_support = o->FindHelper("@support");
    m_sound = o->FindHelper("@sound");
    m_helix = o->FindHelper("@helix");
    if (m_support >= 0 && o->GetModel()) {
        float pitch = 0.0f;
        // Only the yaw of the helper's n vector is kept, as the base that TurnSupport adds the
        // wind angle to.
        VectorToAngles(o->GetModel()->Helpers()[size_t(m_support)].orientation.n, &pitch,
                       &m_supportYaw);
    }
    return 1;
}

int CWindmillObject::Update(float frameSeconds) {
    if (!GetOwner() || !m_wind || !m_wind->present)
        return 0;
    TurnSupport();
    SpinHelix(frameSeconds);
    PlaySound();
    return 1;
}

void CWindmillObject::TurnSupport() {
    if (m_support < 0)
        return;
    mat3 frame;
    // The sum is wrapped by fmod, so 300 + 90 gives 30; a negative sum stays negative.
    AnglesDegToUVN(0.0f, std::fmod(m_supportYaw + m_wind->angle, 360.0f), 0.0f, &frame);
    GetOwner()->SetHelperOrientation(m_support, frame);
}

void CWindmillObject::SpinHelix(float frameSeconds) {
    if (m_helix < 0 || !GetOwner()->GetModel())
        return;
    const float step = frameSeconds * kHelixDegreesPerSecond * m_wind->strength;
    // A non-finite step leaves the angle as it was. At 0.5 s and strength 0.4 the step is 0.5 * 90
    // * 0.4 = 18 degrees.
    if (std::isfinite(step))
        m_helixAngle = std::fmod(m_helixAngle + step, 360.0f);
    // The helix turns about its own forward axis.
    mat3 spin;
    AnglesDegToUVN(0.0f, 0.0f, m_helixAngle, &spin);
    // The spin is applied to the model's stored orientation, so each frame sets an absolute angle
    // rather than compounding the last one.
    const mat3& own = GetOwner()->GetModel()->Helpers()[size_t(m_helix)].orientation;
    GetOwner()->SetHelperOrientation(m_helix, MatrixMul(spin, own));
}

// The loop starts with the first wind and follows its strength: from half the
// sound's own rate in a calm to its full rate in the strongest wind.
void CWindmillObject::PlaySound() {
    if (!m_sndfx || m_sound < 0)
        return;
    const float strength = std::isfinite(m_wind->strength) ? m_wind->strength : 0.0f;
    // Strength is clamped to 0..1, so 0.4 gives pitch 0.7 and a 22050 Hz sound plays at 15435 Hz.
    const float pitch = 0.5f + 0.5f * std::fmin(std::fmax(strength, 0.0f), 1.0f);
    if (m_playback < 0) {
        C3DHelper helper;
        // Without the helper or its custom text nothing starts, and the lookup is tried again next
        // frame.
        if (!GetOwner()->GetHelperByIndex(m_sound, &helper) || !helper.custom[0])
            return;
        const int id = m_sndfx->GetSoundId(helper.custom);
        const tagSound* sound = id >= 0 ? m_sndfx->GetSound(id) : nullptr;
        if (!sound)
            return;
        m_soundRate = sound->frequency;
        tagPlaybackSettings settings;
        settings.loop = 1;
        settings.frequency = int(std::lround(float(m_soundRate) * pitch));
        m_playback = m_sndfx->Playback(id, &settings, GetOwner()->GetId());
        return;
    }
    m_sndfx->SetFrequency(m_playback, int(std::lround(float(m_soundRate) * pitch)));
}
