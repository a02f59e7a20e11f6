/*
 * Lists the hunting areas of the database's level catalog and writes the chosen area, season and
 * weather straight into the selected profile's match, hunt and observation blocks. Init fills the
 * list with official areas first, then selects the profile's area. RefreshLocation marks the
 * season button and sets the weather slider. Through ShowSelectedLevel it also picks the area's
 * level for the season, stores the level's path, tells a running match agent and shows the
 * comments, prey and picture. Season buttons, the weather slider and focus on the list each write
 * or refresh through these steps.
 */
#include "screens/menu/LocationScreen.h"

#include <strings.h>

#include <cmath>
#include <map>
#include <memory>

#include "common/Localization.h"
#include "data/Database.h"
#include "data/LevelResource.h"
#include "data/Profile.h"
#include "engine/core/Log.h"
#include "gui/ControlLine.h"
#include "gui/Image.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/Slider.h"
#include "gui/Text.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "profile/PlayerProfile.h"
#include "screens/MessageBox.h"
#include "screens/UIManager.h"
#include "screens/menu/SetupPageHelpers.h"

namespace {

// A button's index is the season value it writes.
constexpr int kLocationSeasonButtons[3] = {IDC_TEXT_QR_LEVEL_SEASON_PRERUT,
                                           IDC_TEXT_QR_LEVEL_SEASON_RUT,
                                           IDC_TEXT_QR_LEVEL_SEASON_POSTRUT};

int LocationSeasonOf(const CPlayerProfile& profile, bool hosted) {
    // hosted reads the match parameters; otherwise the hunt rules are read.
    const uint32_t season =
        hosted ? profile.matchParameters.Value(kParamSeason) : profile.huntRules.Value(kParamSeason);
    return season <= 2 ? static_cast<int>(season) : 0;  // a stored value out of range shows Pre-Rut
}

}  // namespace

const CLevelResource* CLocationScreen::LevelForSeason(const LevelCatalog::Group& group,
                                                      int season) {
    // The last entry whose level has the season wins. With none, the first entry's level is used,
    // which may be null, and an empty group gives null.
    const CLevelResource* chosen = nullptr;
    for (const LevelCatalog::Entry& entry : group.levels)
        if (entry.level && entry.level->HasSeason(season))
            chosen = entry.level;
    if (chosen == nullptr && !group.levels.empty())
        chosen = group.levels.front().level;
    return chosen;
}

int CLocationScreen::WeatherOfRatio(float ratio) {
    // A NaN ratio counts as 0. For 0.427, 42.7 rounds up to 43; a negative ratio ends at 0 and one
    // above 1 ends at 100.
    const float scaled = (std::isnan(ratio) ? 0.0f : ratio) * 100.0f;
    // Halves go towards zero: 50.5 gives 50.
    const float floor = std::floor(scaled);
    const int value = static_cast<int>(scaled - floor > 0.5f ? floor + 1.0f : floor);
    return value < 0 ? 0 : (value > 100 ? 100 : value);
}

int CLocationScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    m_list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_LOCATION_LEVELS, 0));
    BaseControl* scroll = FindControl(IDC_SCROLL_QR_LOCATION_LEVELS, 1);
    BaseControl* officialLine = FindControl(IDC_TEXT_QR_LOCATION_LINE_OFFICIAL, 1);
    BaseControl* otherLine = FindControl(IDC_TEXT_QR_LOCATION_LINE_OTHER, 1);
    if (!m_list || !scroll || !officialLine || !otherLine)
        return 0;
    m_list->SetLinkedControl(scroll);
    scroll->SetLinkedControl(m_list);
    // The two template lines stay hidden; the list lines copy their look.
    officialLine->SetVisible(0, 1);
    otherLine->SetVisible(0, 1);
    if (CDatabase* database = Player().GetDatabase())
        m_catalog = LevelCatalog(*database);
    // Official areas first, then the others; each pass in the order of the names.
    std::map<std::string, int> byName;
    // The map sorts by name and keeps the first group of a repeated name, so a later group with
    // the same name gets no line.
    for (int i = 0; i < m_catalog.GetGroupCount(); ++i)
        byName.emplace(m_catalog.GetGroupName(i), i);
    for (int pass = 1; pass >= 0; --pass)
        for (const auto& [name, group] : byName) {
            if (m_catalog.GetGroup(group)->official != pass)
                continue;
            auto line = std::make_unique<Text>(GetOwner(), 0);
            line->Init();
            line->CopyProperties(pass ? *officialLine : *otherLine);
            line->SetText(name.c_str());
            line->SetVisible(1, 1);
            // The group index goes on both the text and its list line; GetSelectedGroup reads it
            // from the line.
            line->stepCounter = group;
            const int row = m_list->InsertLine(std::move(line), -1, 0.0f);
            if (ControlLine* added = m_list->GetLine(row))
                added->stepCounter = group;
        }
    // This first refresh shows the season and weather before any line is selected; the refresh
    // after the selection also shows the level.
    RefreshLocation();
    const CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    if (profile && m_list->GetLineCount() > 0) {
        // The location in the profile's hunt rules picks the row to select; when nothing matches,
        // the list stays unselected.
        const int group = m_catalog.FindGroupByProfileName(profile->huntRules.Text(kParamLocation));
        for (int row = 0; group >= 0 && row < m_list->GetLineCount(); ++row)
            if (m_list->GetLine(row)->stepCounter == group) {
                m_list->SelectLine(row);
                RefreshLocation();
                return 1;
            }
    }
    return 1;
}

int CLocationScreen::GetSelectedGroup() const {
    const int row = m_list ? m_list->GetSelectedLine() : -1;
    const ControlLine* line = row >= 0 ? m_list->GetLine(row) : nullptr;
    const int group = line ? line->stepCounter : -1;
    // No selection, or a stored index outside the catalog, gives -1.
    return group >= 0 && group < m_catalog.GetGroupCount() ? group : -1;
}

void CLocationScreen::WriteToBlocks(int parameter, uint32_t value) {
    // The value goes into all three blocks, so hosting, hunting and observing share it; nothing is
    // written without a selected profile.
    if (CPlayerProfile* profile = setup_pages::SelectedProfile(*this)) {
        profile->matchParameters.SetValue(parameter, value);
        profile->huntRules.SetValue(parameter, value);
        profile->observationRules.SetValue(parameter, value);
    }
}

void CLocationScreen::RefreshLocation() {
    ShowSelectedLevel();
    const CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    if (profile == nullptr)
        return;
    // The season buttons read the hunt rules, while ShowSelectedLevel reads the match parameters;
    // WriteToBlocks keeps the two equal.
    const int season = LocationSeasonOf(*profile, false);
    BaseControl* selected = FindControl(IDC_TEXT_QR_LEVEL_LOOK_SELECTED, 1);
    BaseControl* unselected = FindControl(IDC_TEXT_QR_LEVEL_LOOK_UNSELECTED, 1);
    if (selected && unselected)
        for (int s = 0; s < 3; ++s)
            if (BaseControl* button = FindControl(kLocationSeasonButtons[s], 1)) {
                const BaseControl& look = s == season ? *selected : *unselected;
                // Copies the look's background flag and each of the four colours that the look
                // defines; a colour the look lacks keeps the button's own.
                button->Properties().SetBool(kPropDrawBackground,
                                             look.Properties().GetBool(kPropDrawBackground));
                for (int colour : {kPropColor, kPropColorPressed, kPropColorInactive,
                                   kPropColorBackground}) {
                    CUiColor c;
                    if (look.Properties().GetColor(colour, &c))
                        button->Properties().SetColor(colour, c);
                }
            }
    if (auto* slider = dynamic_cast<Slider*>(FindControl(IDC_SLIDER_QR_LOCATION_WEATHER, 1))) {
        const uint32_t weather = profile->matchParameters.Value(kParamWeather);
        // A stored weather above 100 shows as full: for example, 250 gives a ratio of 1.0.
        slider->SetRatio(static_cast<float>(weather > 100 ? 100 : weather) / 100.0f);
    }
}

void CLocationScreen::ShowSelectedLevel() {
    const int group = GetSelectedGroup();
    CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    if (group < 0 || profile == nullptr)
        return;
    const int season = LocationSeasonOf(*profile, true);
    const CLevelResource* level = LevelForSeason(*m_catalog.GetGroup(group), season);
    if (level == nullptr)
        return;
    const std::string& path = level->GetFilePath();
    // Showing a level writes its path into the profile at once.
    profile->matchParameters.SetText(kParamLocation, path);
    profile->huntRules.SetText(kParamLocation, path);
    profile->observationRules.SetText(kParamLocation, path);
    // A running match agent gets the season, and then the path paired with the season.
    if (CMatchAgent* agent = setup_pages::MatchAgent(*this)) {
        agent->PostSettingValue(kParamSeason, static_cast<uint32_t>(season));
        agent->PostMessagePair(path.c_str(), season);
    }
    setup_pages::SetControlText(FindControl(IDC_TEXT_QR_LEVEL_COMMENTS, 0), level->GetComments());
    std::string animals;
    // Prey names are localised through "[%s_name]" and joined by single spaces.
    for (const std::string& prey : level->GetPrey()) {
        if (!animals.empty())
            animals += ' ';
        animals += Localize("[%s_name]", prey.c_str());
    }
    setup_pages::SetControlText(FindControl(IDC_TEXT_QR_LEVEL_FAUNA, 1), animals);
    if (BaseControl* picture = FindControl(IDC_LIST_QR_LOCATION_IMAGE, 0)) {
        // The picture is Scrshot.tex in the level file's folder: "Areas\\Lake\\Lake.lvl" gives
        // "Areas\\Lake\\Scrshot.tex", and a path without a backslash gives "\\Scrshot.tex".
        const size_t cut = path.rfind('\\');
        const std::string file = (cut == std::string::npos ? std::string() : path.substr(0, cut)) +
                                 "\\Scrshot.tex";
        picture->Properties().SetText(kPropImageFile, file.c_str());
    }
}

void CLocationScreen::OnCommand(BaseControl* control) {
    const int id = control ? control->GetId() : -1;
    if (id == IDC_TEXT_QR_LEVEL_DOWNLOAD)
        ShowMessageBox("QR_MsgBoxDownload.sss", nullptr, nullptr, 0, 0.0f);
    for (int season = 0; season < 3; ++season)
        if (id == kLocationSeasonButtons[season]) {
            // The season goes into all three blocks, and the refresh then picks that season's
            // level.
            WriteToBlocks(kParamSeason, static_cast<uint32_t>(season));
            RefreshLocation();
        }
    BaseControl::OnCommand(control);
}

void CLocationScreen::OnChildTextChanged(BaseControl* control) {
    // Each slider change writes the rounded percentage at once.
    if (control && control->GetId() == IDC_SLIDER_QR_LOCATION_WEATHER)
        if (auto* slider = dynamic_cast<Slider*>(control))
            WriteToBlocks(kParamWeather, static_cast<uint32_t>(WeatherOfRatio(slider->GetRatio())));
    BaseControl::OnChildTextChanged(control);
}

void CLocationScreen::OnChildFocus(BaseControl* control) {
    // Focus on the list or on any of its lines refreshes the page, which stores the newly selected
    // area in the profile.
    if (m_list && control && (control == m_list || control->GetParent() == m_list))
        RefreshLocation();
    BaseControl::OnChildFocus(control);
}
