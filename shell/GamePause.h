#pragma once
// The game pause asked for by the in-game menus. While paused the match still
// gets its per-frame call, with a frame time of 0.

// Accepted (answers 1, the flag becomes `on`) only while a game runs in a
// single-player, playback or wildlife match; otherwise the flag is cleared and the
// answer is 0.
int SetGamePaused(int on);
// 1 while the frame time is to be frozen: the flag, or the menu over a
// single-player, playback or wildlife game.
int IsGamePaused();
// The commands that start play from the console switch the menu over the game
// off (it starts on), so the game they start is neither paused nor deaf to keys.
void LeaveMenuForPlay();
