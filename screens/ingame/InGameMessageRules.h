#pragma once
// The in-game screen's rules of fading, distance and Escape, apart so they can be
// read (and tested) as tables.
#include "engine/core/Math.h"

class CHunterAgent;
class CWorldServices;

// A message line's opacity at an age in seconds: 1 up to 5 s, then down to 0 over
// one second.
float MessageLineOpacity(float age);
// Whether a line of that age is dropped (6 s or more).
bool IsMessageLineExpired(float age);
// The opacity (0..255) of a name tag at a squared distance from the camera, or -1
// when the player gets none: 10 units or nearer, or at the far clip distance or
// beyond.
int NameTagAlpha(float distanceSquared, float farDistance);
// Whether a name tag's point is in sight of the camera: the segment between them
// meets nothing of the level (the ground, a tree) and no object (an animal,
// another hunter, a stand) short of the point, within kNameTagSightTolerance
// units. The viewer's and the tagged hunter's own objects (hands, body, what they
// ride) are passed over; a null viewer has none.
inline constexpr float kNameTagSightTolerance = 0.001f;
bool NameTagInSight(CWorldServices& world, const vec3& camera, const vec3& point,
                    const CHunterAgent* viewer, const CHunterAgent& tagged);
// The name tag's font size (in 1/500 of the screen's height, as every text's):
// its line 18 pixels high at 1024 x 768, the interface font a little enlarged.
// At 8 (a 12 pixel line) its small letters were 5 to 6 pixels high at 1024 x 768
// and the one-pixel black outline drawn round them filled them in: the name
// could not be read.
inline constexpr int kNameTagFontSize = 12;

// What Escape does on the in-game screen: the first that applies of closing the
// chat input, ending the hunt intro, closing the open exit, taunt and call-vote
// dialogs (those close even while a recording runs), asking for the running
// recording's name (or closing that question), leaving the recording question
// alone, and opening the exit dialog.
enum class EscapeAction : int {
    kCloseChat,
    kEndIntro,
    kCloseDialogs,
    kToggleRecording,
    kNothing,
    kOpenExit,
};
// introRunning: the intro runs, or set the hunter down this very frame.
struct EscapeState {
    bool chatOpen = false, introRunning = false, exitOpen = false, tauntOpen = false,
         callVoteOpen = false, recording = false, recordingDialogOpen = false;
};
EscapeAction ChooseEscapeAction(const EscapeState& state);
