/*
 * Fills the trophy room's information panel from the stand's selected trophy. ShowTrophyInfo takes
 * that trophy from the scene and writes the counter, the score sheet picture and each record field
 * into text controls found by id. It ends with InfoFillAntler, which writes the antler texts and
 * the measurement table. BuildMeasurementList must run first on the same panel, because it creates
 * the 11 rows of four cells that InfoFillAntler later reads back by row and column. Each number
 * taken from a record becomes a name through a range-checked table, and the date goes through a
 * small formatter of its own.
 */
#include "screens/trophy/TrophyInfoPanel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "agents/TrophyRecord.h"
#include "animals/Antler.h"
#include "common/CheckedFormat.h"
#include "common/GameSettings.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/IndexedText.h"
#include "engine/core/Log.h"
#include "gui/BaseControl.h"
#include "gui/Image.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/trophy/TrophyRoomScene.h"

namespace {

constexpr const char* kInfoGenderNames[] = {"Male", "Female", "Fawn"};
constexpr const char* kInfoSeasonNames[] = {"Pre-Rut", "Rut", "Post-Rut"};
constexpr const char* kInfoLevelNames[] = {"Easy", "Normal", "Expert"};
constexpr const char* kInfoQualityNames[] = {"Low", "Medium", "High", "Ultra"};
constexpr const char* kInfoUnitNames[] = {"Foot", "Yard", "Meter"};
// Indexed by stand (row * 3 + column, as in the trophy room scene), so all three columns of a
// species row share that species' sheets.
constexpr const char* kInfoPointSheets[kTrophyStandCount] = {
    "Data\\Interface\\2D\\Screens\\pointsheet_WTDtypical.tex",
    "Data\\Interface\\2D\\Screens\\pointsheet_WTDnon-typical.tex",
    "Data\\Interface\\2D\\Screens\\pointsheet_WTDtypical.tex",
    "Data\\Interface\\2D\\Screens\\pointsheet_MDBTDtypical.tex",
    "Data\\Interface\\2D\\Screens\\pointsheet_MDBTDnon-typical.tex",
    "Data\\Interface\\2D\\Screens\\pointsheet_MDBTDtypical.tex",
    "Data\\Interface\\2D\\Screens\\pointsheet_MDBTDtypical.tex",
    "Data\\Interface\\2D\\Screens\\pointsheet_MDBTDnon-typical.tex",
    "Data\\Interface\\2D\\Screens\\pointsheet_MDBTDtypical.tex",
};
constexpr int kInfoTableRows = 11;

template <size_t N>
const char* InfoTableName(const char* const (&table)[N], int index) {
    // N comes from the array itself, so a negative index or one past the table gives null instead
    // of reading outside it.
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

// A localized text of a key with one name; "[Unknown]" (localized) for a name
// that is missing.
std::string InfoNamedText(const char* keyFormat, const char* name) {
    // Callers pass a range-checked table name here, so a record number outside its table shows
    // "[Unknown]".
    if (name == nullptr)
        return Localize("[Unknown]");
    return Localize(keyFormat, name);
}

// The language's text of "[<name>_name]", or the name itself; logs nothing.
std::string InfoItemName(const std::string& name) {
    // Spaces become underscores, so a name "Big Gun" is looked up as "[Big_Gun_name]".
    std::string key = "[" + name + "_name]";
    for (char& c : key)
        if (c == ' ')
            c = '_';
    // With no language store loaded, or no text under the key, the raw name is shown.
    if (const CIndexedText* store = Program().languageTexts.get())
        if (const char* text = store->GetText(key.c_str()))
            return text;
    return name;
}

void InfoSetText(BaseControl& root, int id, const std::string& text) {
    if (auto* control = dynamic_cast<TextControl*>(root.FindControl(id, 1)))
        control->SetText(text.c_str());
}

std::string InfoNumber(float value) {
    // Three decimals, so 23.5 shows as "23.500".
    return FormatChecked("%0.3f", static_cast<double>(value));
}

// Appends text to the buffer while room is left; false once it was cut.
bool InfoAppend(char* buffer, size_t size, size_t* used, const char* text) {
    for (; *text; ++text) {
        // One slot is always kept for the terminator. With size 4, at most 3 characters are
        // written and used never passes size - 1.
        if (*used + 1 >= size)
            return false;
        buffer[(*used)++] = *text;
    }
    return true;
}

}  // namespace

const char* TrophyGenderName(int gender) {
    return InfoTableName(kInfoGenderNames, gender);
}
const char* TrophySeasonName(int season) {
    return InfoTableName(kInfoSeasonNames, season);
}
const char* TrophyLevelName(int level) {
    return InfoTableName(kInfoLevelNames, level);
}
const char* TrophyQualityName(int quality) {
    return InfoTableName(kInfoQualityNames, quality);
}
const char* TrophyDistanceUnitName(int unit) {
    return InfoTableName(kInfoUnitNames, unit);
}
const char* TrophyPointSheet(int stand) {
    return InfoTableName(kInfoPointSheets, stand);
}

int FormatTrophyDateWith(const char* format, const TrophyRecord& t, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    // The buffer starts empty, so every early return of 0 below leaves an empty string.
    buffer[0] = '\0';
    std::string own;
    if (format == nullptr) {
        // own keeps the localized format alive while format points into it.
        own = Localize("[Trophy_Date_Format]");
        format = own.c_str();
    }
    // An empty format, or one still starting with '[' (a key that was left untranslated), gives 0.
    if (*format == '\0' || *format == '[')
        return 0;
    size_t used = 0;
    char piece[64];
    // Each plain character and each directive's piece goes through InfoAppend. Once the buffer is
    // full, later pieces are dropped, but the result is still 1. A cut text is not an error.
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            const char one[2] = {*p, '\0'};
            InfoAppend(buffer, size, &used, one);
            continue;
        }
        const char directive = *++p;
        if (directive == '\0')
            break;  // a "%" at the very end stands for nothing
        std::string text;
        switch (directive) {
            case 'd':
                std::snprintf(piece, sizeof piece, "%02d", t.day);
                break;
            case 'm':
                std::snprintf(piece, sizeof piece, "%d", t.month);
                break;
            case 'Y':
                std::snprintf(piece, sizeof piece, "%04d", t.year);
                break;
            case 'H':
                std::snprintf(piece, sizeof piece, "%02d", t.hour);
                break;
            case 'h':
                // Hours above 12 drop by 12. Hour 15 with "%h:%M %p" and minute 7 gives "03:07"
                // followed by the "[pm]" text.
                std::snprintf(piece, sizeof piece, "%02d", t.hour > 12 ? t.hour - 12 : t.hour);
                break;
            case 'M':
                std::snprintf(piece, sizeof piece, "%02d", t.minute);
                break;
            case 's':
                std::snprintf(piece, sizeof piece, "%02d", t.second);
                break;
            case 'b':
                text = t.month >= 1 && t.month <= 12 ? Localize("[Abbreviated_Month_%d]", t.month)
                                                     : "[";
                // A missing abbreviation empties the whole result instead of leaving a partly
                // written date.
                if (text.empty() || text[0] == '[') {
                    buffer[0] = '\0';
                    return 0;
                }
                std::snprintf(piece, sizeof piece, "%s", text.c_str());
                break;
            case 'p':
                text = Localize(t.hour < 12 ? "[am]" : "[pm]");
                if (text.empty() || text[0] == '[') {
                    buffer[0] = '\0';
                    return 0;
                }
                std::snprintf(piece, sizeof piece, "%s", text.c_str());
                break;
            default:  // "%%" and any other character: the character itself
                piece[0] = directive;
                piece[1] = '\0';
                break;
        }
        InfoAppend(buffer, size, &used, piece);
    }
    // used never passes size - 1 (see InfoAppend), so the terminator always fits.
    buffer[used] = '\0';
    return 1;
}

int FormatTrophyDate(const TrophyRecord& trophy, char* buffer, size_t size) {
    return FormatTrophyDateWith(nullptr, trophy, buffer, size);
}

bool IsMultiWeaponTrophy(const TrophyRecord& trophy) {
    // Compares names by value. A trophy with no hits is never multi-weapon.
    for (const TrophyHit& hit : trophy.hits)
        if (hit.weaponName != trophy.weaponName)
            return true;
    return false;
}

const char* TrophyRecordMarkKey(const CAntler& antler) {
    if (antler.IsWorldRecord())
        return "[WORLD_RECORD]";
    if (antler.IsRecordBook())
        return "[RECORD_BOOK]";
    return nullptr;
}

bool BuildMeasurementList(BaseControl& root) {
    auto* ui = dynamic_cast<UIManager*>(root.GetOwner());
    // The heading and cell controls only lend their widths to the list's columns. If either is
    // missing, that width is 0 and the build still goes on.
    const BaseControl* labelWidth = root.FindControl(IDC_TEXT_QR_TROPHY_INFO_TABLE_HEADING, 1);
    const BaseControl* valueWidth = root.FindControl(IDC_TEXT_QR_TROPHY_INFO_TABLE_CELL, 1);
    const float labelW = labelWidth ? GetControlWidth(*labelWidth) : 0.0f;
    const float valueW = valueWidth ? GetControlWidth(*valueWidth) : 0.0f;
    auto* list = dynamic_cast<List*>(root.FindControl(IDC_LIST_QR_TROPHY_INFO, 1));
    const BaseControl* valueCell = root.FindControl(IDC_TEXT_QR_TROPHY_INFO_LIST_BASE, 1);
    const BaseControl* labelCell = root.FindControl(IDC_TEXT_QR_TROPHY_INFO_LIST_FIXED_BASE, 1);
    // Only the first missing control is named, checked in this order. A root whose owner is not a
    // UIManager is logged as "(manager)".
    const char* missing = !list        ? "IDC_LIST_QR_TROPHY_INFO"
                          : !valueCell ? "IDC_TEXT_QR_TROPHY_INFO_LIST_BASE"
                          : !labelCell ? "IDC_TEXT_QR_TROPHY_INFO_LIST_FIXED_BASE"
                                       : nullptr;
    if (missing || ui == nullptr) {
        if (CLog* log = GetGameLog())
            log->Error("Missing control %s on trophy room", missing ? missing : "(manager)");
        return false;
    }
    for (int row = 0; row < kInfoTableRows; ++row) {
        // Row labels: row 0 is "[Length]", rows 1-5 are "[Length_1]".."[Length_5]", rows 6-9 are
        // "[Circumference_1]".."[Circumference_4]" (row 7 gives "_2"), and row 10 is "[Total]".
        std::string label = row == 0   ? Localize("[Length]")
                            : row <= 5 ? Localize("[Length_%d]", row)
                            : row <= 9 ? Localize("[Circumference_%d]", row - 5)
                                       : Localize("[Total]");
        // Each row gets one label cell copied from the fixed base at the heading width, then three
        // empty value cells copied from the list base at the cell width. InfoFillAntler writes
        // those later through GetLineControl(row, 1..3).
        for (int column = 0; column < 4; ++column) {
            auto cell = std::make_unique<Text>(ui, 0);
            cell->Init();
            cell->CopyProperties(column == 0 ? *labelCell : *valueCell);
            cell->SetVisible(1, 1);
            cell->SetText(column == 0 ? label.c_str() : "");
            list->InsertLine(std::move(cell), column == 0 ? -1 : row,
                             column == 0 ? labelW : valueW);
        }
    }
    return true;
}

namespace {

void InfoFillAntler(BaseControl& root, const CAntler* antler, int antlerType) {
    auto* list = dynamic_cast<List*>(root.FindControl(IDC_LIST_QR_TROPHY_INFO, 1));
    // Only typical and non-typical antlers with a model get texts. For any other trophy, d stays
    // null and every text and table cell below is set empty.
    const bool shown = antler &&
                       (antlerType == kAntlerTypical || antlerType == kAntlerNonTypical) &&
                       antler->GetModelId() >= 0;
    const AntlerDescription* d = shown ? &antler->GetDescription() : nullptr;
    const std::string inches = d ? Localize("[inches]") : "";
    auto measure = [&](float v) { return InfoNumber(v) + " " + inches; };
    InfoSetText(
        root, IDC_TEXT_QR_TROPHY_INFO_ANTLER_TINES,
        d ? FormatChecked(Localize("[antler_desc]"), d->typicalPoints, d->totalPoints) : "");
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_ANTLER_GREATEST, d ? measure(d->greatestSpread) : "");
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_ANTLER_TIP_TO_TIP,
                d ? measure(d->tipToTipSpread) : "");
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_ANTLER_WIDTH_INSIDE,
                d ? measure(d->insideSpread) : "");
    std::string score;
    if (d) {
        const char* mark = TrophyRecordMarkKey(*antler);
        // The score has three decimals, followed by the localized record mark when there is one,
        // for example "157.250" plus the world-record text.
        score = InfoNumber(d->score) + (mark ? std::string(" ") + Localize("%s", mark) : "");
    }
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_FINAL_SCORE, score);
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_ANTLER_LEFT_ABNORMAL,
                d ? InfoNumber(d->abnormalTotals[0]) : "");
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_ANTLER_RIGHT_ABNORMAL,
                d ? InfoNumber(d->abnormalTotals[1]) : "");
    // The single texts above are written even when the table is absent.
    if (list == nullptr)
        return;
    for (int row = 0; row < kInfoTableRows; ++row)
        for (int column = 1; column <= 3; ++column) {
            auto* cell = dynamic_cast<TextControl*>(list->GetLineControl(row, column));
            if (cell == nullptr)
                continue;
            float v = 0.0f;
            if (d) {
                // Columns 1 and 2 read the left and right side. Column 3 reads the difference
                // arrays, except in the totals row, which reads columnTotals[2]. For example, row
                // 7 column 2 reads side[1].H[1], and row 7 column 3 reads
                // circumferenceDifferences[1].
                const int side = column - 1;
                if (row == 0)
                    v = side < 2 ? d->side[side].F : d->mainBeamDifference;
                else if (row <= 5)
                    v = side < 2 ? d->side[side].G[row - 1] : d->tineDifferences[row - 1];
                else if (row <= 9)
                    v = side < 2 ? d->side[side].H[row - 6] : d->circumferenceDifferences[row - 6];
                else
                    v = d->columnTotals[side];
            }
            cell->SetText(d ? InfoNumber(v).c_str() : "");
        }
}

}  // namespace

bool ShowTrophyInfo(BaseControl& root, const CTrophyRoomScene& scene, int stand) {
    // Without the measurement list the panel is treated as absent and nothing is written.
    if (root.FindControl(IDC_LIST_QR_TROPHY_INFO, 1) == nullptr)
        return false;
    const TrophyRecord* trophy = scene.SelectedTrophy(stand);
    BaseControl* panel = root.GetId() == IDC_SCREEN_QR_TROPHY_INFO
                             ? &root
                             : root.FindControl(IDC_SCREEN_QR_TROPHY_INFO, 1);
    if (panel == nullptr)
        return false;
    BaseControl* counter = root.FindControl(IDC_TEXT_QR_TROPHY_COUNTER, 1);
    // With no selected trophy the counter is hidden and the other texts keep what they held
    // before.
    if (trophy == nullptr) {
        if (counter)
            counter->SetVisible(0, 1);
        return false;
    }
    const TrophyStand& s = scene.Stand(stand);
    if (counter) {
        const int count = static_cast<int>(s.trophies.size());
        // The counter shows only when the stand holds more than one trophy. The second of three
        // reads as 2 and 3 in "[d_of_d]".
        counter->SetVisible(count > 1 ? 1 : 0, 1);
        if (count > 1)
            InfoSetText(root, IDC_TEXT_QR_TROPHY_COUNTER,
                        FormatChecked(Localize("[d_of_d]"), s.selection + 1, count));
    }
    if (auto* sheet = root.FindControl(IDC_IMAGE_QR_POINT_SHEET, 1))
        sheet->Properties().SetText(kPropImageFile, TrophyPointSheet(stand));
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_GENDER,
                InfoNamedText("[Gender_%s]", TrophyGenderName(trophy->gender)));
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_WEIGHT,
                FormatChecked("%d %s", static_cast<int>(std::lround(trophy->weight)),
                              Localize("[pounds]")));
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_SEASON,
                InfoNamedText("[Season_name_%s]", TrophySeasonName(trophy->season)));
    char date[128];
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_DATE,
                FormatTrophyDate(*trophy, date, sizeof date)
                    ? std::string(date)
                    : std::string(Localize("[Invalid_Date]")));
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_LOCATION,
                trophy->customLocation
                    ? FormatChecked("%s (%04X)", trophy->locationName.c_str(),
                                    static_cast<unsigned>(trophy->locationLength & 0xFFFFu))
                    : trophy->locationName);
    const bool multi = IsMultiWeaponTrophy(*trophy) != 0;
    // A multi-weapon trophy names no single weapon and leaves the scope text empty.
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_WEAPON,
                multi ? std::string(Localize("[Multi-Weapon]")) : InfoItemName(trophy->weaponName));
    InfoSetText(
        root, IDC_TEXT_QR_TROPHY_INFO_SCOPE,
        multi || trophy->secondName.empty() ? std::string() : InfoItemName(trophy->secondName));
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_DIFFICULTY,
                InfoNamedText("[gameplay_level_%s]", TrophyLevelName(trophy->gameplayLevel)));
    const char* quality = TrophyQualityName(trophy->quality);
    std::string qualityText = InfoNamedText("[Quality_desc_%s]", quality);
    if (quality)
        qualityText = Localize("[Quality_desc_%s]", qualityText.c_str());
    InfoSetText(root, IDC_TEXT_QR_TROPHY_INFO_EXCELLENCE, qualityText);
    // Without settings the unit is 2, which reads "Meter" in the unit table.
    int unit = 2;
    if (auto* ui = dynamic_cast<UIManager*>(root.GetOwner()))
        if (const CGameSettings* settings = ui->Services().GetSettings())
            unit = settings->GetValues()[SettingDistanceUnit];
    const char* unitName = TrophyDistanceUnitName(unit);
    InfoSetText(
        root, IDC_TEXT_QR_TROPHY_INFO_DISTANCE,
        unitName
            ? FormatChecked("%d %s",
                            static_cast<int>(std::lround(ConvertDistance(trophy->distance, unit))),
                            Localize("[TextDistanceUnit_Nick_%s]", unitName))
            : FormatChecked("%d", static_cast<int>(std::lround(trophy->distance))));
    InfoFillAntler(root, s.antler.get(), trophy->antlerType);
    return true;
}
