#pragma once
// The mouse held for the hunter's view. While the in-game screen shows the local
// hunter's view with the game keys on and nothing of the interface that takes
// the pointer (a menu, a box, an in-game dialog, the start point, a playback's
// or the wildlife's panel, the chat input, the console), the window holds the
// mouse: the pointer hidden, its motion turning the hunter however far it goes
// (CInput::SetMouseCapture). Anything else lets it go, and the pointer shows
// where the interface has it. A program without a window only keeps the wish; a
// dedicated server has no interface and never asks.

// True when the mouse should be held now.
bool WantsMouseCapture();
// Asks the engine's input to hold the mouse or to let it go, as WantsMouseCapture
// says (the main loop every frame, the screens' game-keys seam at once).
void UpdateMouseCapture();
// Lets the mouse go (the exit sequence).
void ReleaseMouseCapture();
