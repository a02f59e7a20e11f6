#pragma once
// Small operations several screens share: a wave at the interface volume, text
// wrapped to a pixel width, the players of a match in score order, an item
// checked against the current level, distances in the player's unit, a video
// mode the display offers, the start point as centred pixels, and the frame the
// interface draws at once while a caller blocks.
#include <string>
#include <vector>

class BaseControl;
class CItemResource;
class CPlayerAgent;
class CPlayerView;
class UIManager;
struct DisplayMode;

// Plays the named wave at the fourth root of the interface volume: the engine's
// answer, or -1 when nothing was played (no manager, volume 0, no such sound).
int PlayUiWave(const char* fileName);

// The text in lines of at most maxWidth pixels at fontSize (the drawing object's
// text size); words are split at blanks, a word wider than the width gets a line
// of its own. Nothing (lines untouched) without text, drawing object, or a width
// or size below 1.
void WrapText(UIManager& ui, int maxWidth, int fontSize, const char* text,
              std::vector<std::string>& lines);

// The match's player agents ordered for display: by the game type's score (best
// trophy for types 0 and 2, points for type 1) descending, then by name without
// regard to case. False (nothing added) without a match, a match agent, players,
// or for another game type.
bool SortPlayersByScore(const CPlayerView& view, std::vector<const CPlayerAgent*>& players);
// The display order of players by score and name, as SortPlayersByScore orders
// them: the positions of the players (names[i], scores[i]) best first; of equal
// scores the name first without regard to case, and of names equal that way
// the later one first.
std::vector<size_t> ScoreOrder(const std::vector<std::string>& names,
                               const std::vector<float>& scores);

// Whether the item may go on the current level: the level of the world, else the
// level of the match parameters, else the selected profile's last level. A null
// item or match allows.
int IsItemAllowedOnCurrentLevel(const CItemResource* item);

// Metres in the unit the player shows distances in: 0 feet, 1 yards, 2 metres;
// another unit gives 0.
float ConvertDistance(float metres, int unit);

// Keeps a mode the display offers: 1 when the mode is offered or was changed to
// the last mode of the list not above it in width, height and depth; 0 when none
// fits (the mode stays).
int ValidateVideoMode(DisplayMode& mode);
int ValidateVideoMode(int* width, int* height, int* bits);

// The UI manager's screen position as pixels from the centre of the view (y up).
float ToCentredPixelX(const UIManager& ui);
float ToCentredPixelY(const UIManager& ui);

// |right - left| of the control's rectangle, in 0..1 units.
float GetControlWidth(const BaseControl& control);

// While a caller blocks (a message box shown with the immediate flag, the trophy
// room loading): the interface drawn once and presented, when a frame can be.
void PresentInterfaceNow(UIManager& ui);
// Asks the engine to end the program (0 after the quit fade, 1 after a failure).
void EndProgram(int failed);
