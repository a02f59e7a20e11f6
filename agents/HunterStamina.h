#pragma once
// CHunterStamina: running tires the hunter. On the local copy every second of running
// counts towards tiredness; a hardy hunter runs longer (MinRunningToTired ..
// MaxRunningToTired seconds by the Hardiness skill). Once tired the hunter walks,
// hears itself gasp ("Tired.wav") and breathe hard ("Breath.wav" about every two
// seconds), and cannot run again before its lag is over (MaxTiredLag .. MinTiredLag
// seconds, shorter for a hardy hunter); then "Walk / Run" runs again. Not running,
// the count falls RestMultiplier times as fast as it rose. Other copies follow the
// walk/run bit of the status.
class CHunterMotion;
class CHunterSeat;
class CHunterSelf;
class CHunterTuning;

class CHunterStamina {
public:
    static constexpr const char* kTiredSound = "Data\\Hunters\\Common\\Sounds\\Tired.wav";
    static constexpr const char* kBreathSound = "Data\\Hunters\\Common\\Sounds\\Breath.wav";
    static constexpr float kBreathInterval = 2.0f;

    // What the stamina reads and tires: the hunter's body, its tuning (the running
    // times and the Hardiness skill), its seat and its motion.
    struct Links {
        const CHunterSelf& self;
        const CHunterTuning& tuning;
        const CHunterSeat& seat;
        CHunterMotion& motion;
    };
    explicit CHunterStamina(const Links& links)
        : m_self(links.self), m_tuning(links.tuning), m_seat(links.seat), m_motion(links.motion) {}

    // One frame of the local copy, after the input was handled.
    void Step(float dt);
    bool IsTired() const { return m_lag > 0.0f; }
    // Seconds of running counted so far, and how many make the hunter tired.
    float GetRunSeconds() const { return m_runSeconds; }
    float GetRunLimit() const;
    int GetTiredCount() const { return m_tiredCount; }

private:
    void PlayBreath(const char* file) const;

    const CHunterSelf& m_self;
    const CHunterTuning& m_tuning;
    const CHunterSeat& m_seat;
    CHunterMotion& m_motion;
    float m_runSeconds = 0.0f;
    float m_lag = 0.0f;
    float m_breathTimer = 0.0f;
    int m_tiredCount = 0;
};
