#pragma once
// The trophy room's information panel ("QR_TrophyRoomInfo.sss"): what the trophy
// on the current stand is. How many trophies the stand holds, the score sheet of
// the stand's class, gender, weight, season, date, place, weapon, scope,
// difficulty, quality, distance and, for typical and non-typical antlers, the
// antler's description, measures, score with its record mark and the table of
// its measurements (11 rows: main beam, tines 1-5, circumferences 1-4, totals;
// columns left, right, difference).
//
// Every name a record's number picks (gender, season, level, quality, unit,
// month) is looked up with its range checked: a number from a file or a peer
// outside its table shows the localized "[Unknown]" instead of reading past it.
#include <cstddef>

class BaseControl;
class CAntler;
class CTrophyRoomScene;
struct TrophyRecord;

// The names of the tables, null outside their range.
const char* TrophyGenderName(int gender);      // "Male", "Female", "Fawn"
const char* TrophySeasonName(int season);      // "Pre-Rut", "Rut", "Post-Rut"
const char* TrophyLevelName(int level);        // "Easy", "Normal", "Expert"
const char* TrophyQualityName(int quality);    // "Low", "Medium", "High", "Ultra"
const char* TrophyDistanceUnitName(int unit);  // "Foot", "Yard", "Meter"
// The score sheet picture of a stand 0..8, null for any other.
const char* TrophyPointSheet(int stand);

// Writes the trophy's date in the language's "[Trophy_Date_Format]" into buffer
// (at most size - 1 characters and a terminator; a longer text is cut). The
// directives: %d day (2 digits), %m month, %b the month's abbreviation
// ("[Abbreviated_Month_%d]"), %Y year (4 digits), %H hour, %h the hour on a
// 12-hour clock, %p "[am]"/"[pm]", %M minute, %s second (2 digits each), %%
// one percent sign; any other character after "%" stands for itself and a "%"
// at the very end is dropped. 1 with the text; 0 (buffer empty) when the format,
// the month's abbreviation (also for a month outside 1..12) or the am/pm text is
// missing.
int FormatTrophyDate(const TrophyRecord& trophy, char* buffer, size_t size);
// The same with a format given (the language's when format is null).
int FormatTrophyDateWith(const char* format, const TrophyRecord& trophy, char* buffer, size_t size);

// True when an entry of the trophy's hits names another weapon than its own.
bool IsMultiWeaponTrophy(const TrophyRecord& trophy);

// The score text's record mark: "[WORLD_RECORD]" when the antler reaches its
// species' world record, else "[RECORD_BOOK]" when it reaches the record book,
// else null (the world record is asked first).
const char* TrophyRecordMarkKey(const CAntler& antler);

// Builds the measurement table in the panel (root: the panel or a tree holding
// it); false when one of its three controls is missing (logged).
bool BuildMeasurementList(BaseControl& root);
// Fills the panel for a stand 0..9; answers the trophy-shown flag (true when the
// stand shows a trophy).
bool ShowTrophyInfo(BaseControl& root, const CTrophyRoomScene& scene, int stand);
