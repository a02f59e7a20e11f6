#pragma once
// CNoiseChannel: one smooth random signal of an animal (its 27 noise commands
// drive head, ears, tail, blinking, eating, laying and the like).
//
// A channel is seeded like a CNoiseTable (common/Random.h) and gives exactly its
// Noise1 values, but keeps only what Noise1 reads: the 256 gradients in the
// order the permutation visits them, as floats (the table draws them as floats,
// so nothing is lost). That is 1 KB a channel instead of the table's 26.7 KB, and
// none for a channel of frequency 0, which never reads its table.
#include <cstdint>
#include <memory>

class CNoiseChannel {
public:
    static constexpr int kGradients = 256;

    // Builds the gradients of the table of that seed (frequency 0 keeps none).
    void Seed(int32_t seed);
    // Noise1 of the table of the seed: smooth, about [-0.5, 0.5].
    double Noise(double x) const;
    // Advances the channel to time t: x = 2 x noise(t x frequency + phase) (0
    // when the frequency is 0), held in [-1, 1] and, when clamping is enabled, in
    // [clampMin, clampMax]; the value is x x amplitude. Sets the sign-changed
    // flag when the value crossed 0 since the last call. Answers the value.
    float Update(float t);

    uint32_t clampEnabled = 0;
    float phase = 0.0f;
    float frequency = 0.0f;
    float clampMin = -1.0f;
    float clampMax = 1.0f;
    float amplitude = 1.0f;
    uint32_t signChanged = 0;
    float value = 0.0f;

    bool HasGradients() const { return m_gradients != nullptr; }

private:
    std::unique_ptr<float[]> m_gradients;
    // The cell Noise read last (-1: none) and its two gradients.
    mutable int m_cell = -1;
    mutable float m_cellGradients[2] = {};
};
