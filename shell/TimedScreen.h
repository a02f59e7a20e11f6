#pragma once
// The timed full-screen display of the start-up and closing screens: one screen
// shown with a fade-in and a fade-out for a fixed time, skipped by Esc, Space,
// Enter or a mouse button pressed while it shows, and ended by a close request
// (which the main loop then ends on too). Between two frames the loop sleeps
// (FrameSleep) until the next frame is due, so it never spins.

// What the display shows: a screen built from a script, drawn once a frame.
class CTimedScreenContent {
public:
    virtual ~CTimedScreenContent() = default;
    // Builds (and lays out) the screen from its script path; false when it cannot.
    virtual bool Build(const char* scriptPath) = 0;
    virtual void Draw() = 0;
};

constexpr double kTimedScreenFrameSeconds = 1.0 / 60.0;

// The black cover of a timed screen at time t: 1 - t / fade while t < fade, 0 until
// total - fade, then rising to 1 at total; within [0, 1].
float TimedScreenFade(double t, double fade, double total);

// Runs the display of a built screen through the engine: each frame begins, draws
// the screen (unless fully covered) and the black cover (unless 0), ends, runs the
// per-frame input and post-frame calls and tests the skip keys (a press that was
// not down in the previous pass; the first pass counts as down) and the close
// request. Afterwards 4 fully black frames. 1 when it ran to its end, 0 when
// skipped, closed or without an engine.
int RunTimedScreen(CTimedScreenContent& screen, float fadeSeconds, float totalSeconds);

// The 4 fully black frames a display ends with (after its last frame or a skip,
// and in place of a screen whose script cannot be shown).
void DrawTimedScreenEnd();

// The start-up's form: shows screen script `name` (in the language's screen
// folder). Screens are built by the menus' manager; without it nothing can be
// shown and the answer is 0 at once. A script the folder lacks or that does not
// build shows nothing but the black frames, and answers 0.
// The interface's trace says when it opens and whether it was skipped:
//   [ui] opened timed screen "IDD_QR_SPLASH_PUBLISHER"
//   [ui] skipped timed screen "IDD_QR_SPLASH_PUBLISHER"   (or closed, at its end)
int ShowTimedScreen(const char* name, float fadeSeconds, float totalSeconds);
