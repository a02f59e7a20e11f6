// The hunt set-up pages in-process: the equipment page's slots and scope rule,
// the hunter page's skill points, the location page's choices, the rules page's
// steps, the host page and the credits page, each opened by the real main menu
// over the real match controller's database (with a few test items added).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/LevelResource.h"
#include "engine/Zelvo.h"
#include "engine/gfx/Grfx.h"
#include "gui/List.h"
#include "gui/ModelView.h"
#include "gui/ScreenIds.h"
#include "gui/Slider.h"
#include "gui/TextInput.h"
#include "match/HunterEngine.h"
#include "match/MatchParameters.h"
#include "screens/LevelCatalog.h"
#include "screens/menu/CreditsScreen.h"
#include "screens/menu/EquipScreen.h"
#include "screens/menu/HostScreen.h"
#include "screens/menu/HunterScreen.h"
#include "screens/menu/LocationScreen.h"
#include "screens/menu/MainMenuScreen.h"
#include "screens/menu/MenuPages.h"
#include "screens/menu/RulesScreen.h"
#include "support/GameProcess.h"
#include "support/LogLines.h"
#include "support/TempBase.h"
#include "tests/screens/ScreensFixture.h"

using screens_test::ScreensTest;

namespace {

constexpr const char* kSetupKansas = "Data\\World\\Levels\\Kansas\\Profile.txt";

std::string SetupSampleBytes(const std::string& rel) {
    std::ifstream in(SampleTreePath(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SetupItemProfile(const char* name, const char* type, const char* scopeClass,
                             const char* category) {
    std::string text = "General {\n    Name = " + std::string(name) + ";\n    Category = " + type +
                       ";\n    Type = " + type + ";\n    MultiplayerCategory = " + category +
                       ";\n    Cost = 10;\n    Useable = FALSE;\n";
    if (scopeClass)
        text += "    ScopeClass = " + std::string(scopeClass) + ";\n";
    return text + "}\n";
}

class SetupPagesTest : public ScreensTest {
protected:
    void SetUp() override {
        base.CopySampleTree();
        // A slug gun and a red dot of the shotgun scope class (icons borrowed),
        // and a call whose icons are missing.
        base.WriteFile("Game/Data/Weapons/QRWONE.txt", "BoltRifle2\nCrossbow\nSlug12\n");
        base.WriteFile("Game/Data/Weapons/Slug12/Profile.txt",
                       SetupItemProfile("Slug12", "Weapon", "ShotgunScope", "Shotguns"));
        base.WriteFile("Game/Data/Items/QRWONE.txt",
                       SetupSampleBytes("Data/Items/QRWONE.txt") + "Red_Dot\nBare_Call\n");
        base.WriteFile("Game/Data/Items/Red_Dot/Profile.txt",
                       SetupItemProfile("Red_Dot", "Scope", "ShotgunScope", "Scopes"));
        base.WriteFile("Game/Data/Items/Bare_Call/Profile.txt",
                       SetupItemProfile("Bare_Call", "Call", nullptr, "Calls"));
        for (const char* icon : {"icon.tex", "icon1.tex", "icon_glow.tex"}) {
            base.WriteFile(std::string("Game/Data/Weapons/Slug12/") + icon,
                           SetupSampleBytes(std::string("Data/Weapons/BoltRifle2/") + icon));
            base.WriteFile(std::string("Game/Data/Items/Red_Dot/") + icon,
                           SetupSampleBytes(std::string("Data/Items/Rifle_Scope_3_9/") + icon));
        }
        // A copy of Kansas for the Rut only, in the same group (the same name).
        std::string rutOnly = SetupSampleBytes("Data/World/Levels/Kansas/Profile.txt");
        const size_t seasons = rutOnly.find("Seasons = Pre-Rut, Rut, Post-Rut;");
        ASSERT_NE(seasons, std::string::npos);
        rutOnly.replace(seasons, 33, "Seasons = Rut;");
        base.WriteFile("Game/Data/World/Levels/QRWONE.txt",
                       SetupSampleBytes("Data/World/Levels/QRWONE.txt") + "KansasRut\n");
        base.WriteFile("Game/Data/World/Levels/KansasRut/Profile.txt", rutOnly);
        StartUi(800, 600);
        StartMatch();
        shell.profiles[0].playerName = "Ann";
        shell.profiles[0].huntRules.SetText(kParamLocation, kSetupKansas);
        shell.profiles[0].hunter.equipment.clear();
    }

    // The main menu, past its splash, showing the page of the index.
    template <class Page>
    Page* OpenPage(int index) {
        ui->RequestScreen(kScreenMainMenu);
        Frame();
        CMainMenuScreen* menu = ui->GetMainMenu();
        if (!menu)
            return nullptr;
        FramesUntil([&] { return ui->IsPreloaded() && !menu->FindControl(IDC_SCREEN_QR_SPLASH, 0); });
        FramesUntil([&] { return menu->GetState() == CMainMenuScreen::kIdle && menu->GetSubScreen(); });
        menu->GoToScreen(index);
        FramesUntil([&] {
            return menu->GetCurrentIndex() == index && menu->GetState() == CMainMenuScreen::kIdle &&
                   menu->GetSubScreen() && menu->GetSubScreen()->GetFadeMode() == kFadeShown;
        });
        return dynamic_cast<Page*>(menu->GetSubScreen());
    }
    CPlayerProfile& Profile() { return shell.profiles[0]; }

};

// ---- the equipment page

class EquipPageTest : public SetupPagesTest {
protected:
    CEquipScreen* Open() {
        CEquipScreen* page = OpenPage<CEquipScreen>(kPageEquip);
        EXPECT_NE(page, nullptr);
        return page;
    }
    static std::string Loadout(const CPlayerProfile& p) {
        std::string out;
        for (const EquipmentEntry& e : p.hunter.equipment)
            out += (out.empty() ? "" : ",") + e.name;
        return out;
    }
    static std::string Slots(const CEquipScreen& page) {
        std::string out;
        for (int i = 0; i < CEquipScreen::kSlotCount; ++i)
            out += std::to_string(i) + "=" + page.GetSlot(i).name + (i + 1 < 12 ? " " : "");
        return out;
    }
    // A drag with the left button from the middle of one control of the page to
    // the middle of another; answers the drop target the page showed before the
    // release.
    int DragTo(CEquipScreen& page, int fromId, int toId) {
        Frame();
        const UiRect a = page.FindControl(fromId, 1)->GetPixelRect();
        const UiRect b = page.FindControl(toId, 1)->GetPixelRect();
        Post(kWmMouseMove, 0, MakeMouseLParam((a.left + a.right) / 2, (a.top + a.bottom) / 2));
        Post(kWmLButtonDown, 0, MakeMouseLParam((a.left + a.right) / 2, (a.top + a.bottom) / 2));
        Frame();
        Post(kWmMouseMove, 0, MakeMouseLParam((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        Frame();
        Frame();
        const int target = page.GetDropTarget();
        Post(kWmLButtonUp, 0, MakeMouseLParam((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        Frame();
        return target;
    }
    // How many times the interface sound played so far.
    int Plays(const char* wave) {
        const int id = sndfx->GetSoundId(wave);
        int n = 0;
        for (const tagSoundEvent& e : sndfx->GetEvents())
            n += id >= 0 && e.kind == tagSoundEvent::kPlay && e.sound == id ? 1 : 0;
        return n;
    }
};

TEST_F(EquipPageTest, TheScopeRuleDecidesWhereAScopeMayGo) {
    CEquipScreen* page = Open();
    ASSERT_NE(page, nullptr);
    CDatabase& db = *match->GetDatabase();
    auto item = [&](const char* name) {
        return dynamic_cast<CItemResource*>(db.Find(kProfileItems, name));
    };
    page->AddItem("BoltRifle2", 0, -1, 0);
    ASSERT_EQ(page->GetSlot(0).name, "BoltRifle2");
    struct Case {
        const char* scope;
        int slot;
        bool accepted;
    };
    // A rifle in slot 0: the rifle scope fits slot 1, the shotgun's red dot does
    // not, but goes to slot 3 while slot 2 is empty.
    for (const Case& c : {Case{"Rifle_Scope_3_9", 1, true}, Case{"Red_Dot", 1, false},
                          Case{"Red_Dot", 3, true}, Case{"Rifle_Scope_3_9", 3, true},
                          Case{"Red_Dot", 4, false}})
        EXPECT_EQ(page->SlotAccepts(c.slot, item(c.scope)), c.accepted) << c.scope << " " << c.slot;
    page->AddItem("Red_Dot", 0, -1, 0);
    EXPECT_EQ(page->GetSlot(3).name, "Red_Dot") << Slots(*page);
    EXPECT_EQ(page->GetSlot(1).name, "");
    // With a slug gun in slot 2 the red dot still fits slot 3, the rifle scope not.
    page->AddItem("Slug12", 0, -1, 0);
    EXPECT_EQ(page->GetSlot(2).name, "Slug12");
    EXPECT_FALSE(page->SlotAccepts(3, item("Rifle_Scope_3_9")));
    EXPECT_TRUE(page->SlotAccepts(3, item("Red_Dot")));
    // A scope already in a slot goes in again as a second copy; the rifle scope's
    // only place is slot 1.
    page->AddItem("Rifle_Scope_3_9", 0, -1, 0);
    page->AddItem("Rifle_Scope_3_9", 0, -1, 0);
    EXPECT_EQ(page->GetSlot(1).name, "Rifle_Scope_3_9");
    // A third weapon with both weapon slots full replaces slot 2, and the red dot
    // that does not fit it leaves slot 3.
    page->AddItem("Crossbow", 0, -1, 0);
    EXPECT_EQ(page->GetSlot(2).name, "Crossbow") << Slots(*page);
    EXPECT_EQ(page->GetSlot(3).name, "") << Slots(*page);
    EXPECT_EQ(page->GetSlot(0).name, "BoltRifle2");
    EXPECT_EQ(Loadout(Profile()), "BoltRifle2,Rifle_Scope_3_9,Crossbow");
    // Any other item added a second time moves: the binoculars go to the first
    // free general slot and stay once.
    page->AddItem("Binoculars_10_25", 0, 6, 0);
    page->AddItem("Binoculars_10_25", 0, -1, 0);
    EXPECT_EQ(page->GetSlot(4).name, "Binoculars_10_25") << Slots(*page);
    EXPECT_EQ(page->GetSlot(6).name, "") << Slots(*page);
}

TEST_F(EquipPageTest, AnItemWhoseIconFailsKeepsEverySlotAsItWas) {
    Profile().hunter.equipment = {{"Grunt_Call", 0}};
    CEquipScreen* page = Open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetSlot(4).name, "Grunt_Call");
    // The call without icons finds a slot but its icon does not load: nothing moves.
    page->AddItem("Bare_Call", -1, 4, 0);
    EXPECT_EQ(page->GetSlot(4).name, "Grunt_Call");
    page->AddItem("Bare_Call", -1, -1, 0);
    for (int i = 0; i < CEquipScreen::kSlotCount; ++i)
        EXPECT_NE(page->GetSlot(i).name, "Bare_Call") << i;
    // Moving the grunt call onto a slot whose icon loads still works, and an
    // unknown name is refused with its line.
    page->AddItem("Grunt_Call", 0, 7, 0);
    EXPECT_EQ(page->GetSlot(7).name, "Grunt_Call");
    EXPECT_EQ(page->GetSlot(4).name, "");
    page->AddItem("No_Such_Item", 0, -1, 0);
    EXPECT_EQ(LogCount("Missing or invalid item \"No_Such_Item\""), 1);
    EXPECT_EQ(Loadout(Profile()), "Grunt_Call");
}

TEST_F(EquipPageTest, ARestoredLoadoutAndTheCatalogueFollowTheirRules) {
    // The first weapon was taken out but its scope stayed: the scope comes back in
    // slot 1 and the weapon in slot 2. A variant the item lacks is brought back.
    Profile().hunter.equipment = {{"Rifle_Scope_3_9", 0}, {"BoltRifle2", 7}, {"Gone_Item", 0}};
    CEquipScreen* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetSlot(1).name, "Rifle_Scope_3_9") << Slots(*page);
    EXPECT_EQ(page->GetSlot(2).name, "BoltRifle2") << Slots(*page);
    EXPECT_LT(page->GetSlot(2).variant, 1);
    EXPECT_EQ(Loadout(Profile()), "Rifle_Scope_3_9,BoltRifle2");  // the missing item dropped
    // The weapons tab shows its last entry first; previous and next wrap.
    const int n = static_cast<int>(page->GetCatalogue(0).size());
    ASSERT_EQ(n, 3);
    EXPECT_EQ(page->GetCurrentCategory(), 0);
    EXPECT_EQ(page->GetShownEntry(0), n - 1);
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_EQUIP_NEXT, 1));
    EXPECT_EQ(page->GetShownEntry(0), 0);
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_EQUIP_FORMER, 1));
    EXPECT_EQ(page->GetShownEntry(0), n - 1);
    // The slot icons show the item's variant icon.
    EXPECT_EQ(page->FindControl(IDC_IMAGE_QR_EQUIP_SLOT_WEAPON2, 1)->Properties().GetText(kPropImageFile),
              "Data\\Weapons\\BoltRifle2\\icon1.tex");
}

TEST_F(EquipPageTest, DraggingBetweenSlotsMovesTheScopesWithTheirWeapons) {
    Profile().hunter.equipment = {{"BoltRifle2", 0}, {"Rifle_Scope_3_9", 0}};
    CEquipScreen* page = Open();
    ASSERT_NE(page, nullptr);
    auto dragTo = [&](int fromId, int toId) { return DragTo(*page, fromId, toId); };
    EXPECT_EQ(dragTo(IDC_IMAGE_QR_EQUIP_SLOT_WEAPON1, IDC_IMAGE_QR_EQUIP_SLOT_WEAPON2), 2);
    EXPECT_EQ(page->GetSlot(2).name, "BoltRifle2") << Slots(*page);
    EXPECT_EQ(page->GetSlot(3).name, "Rifle_Scope_3_9") << Slots(*page);
    EXPECT_EQ(page->GetSlot(0).name, "");
    EXPECT_EQ(page->GetDragIcon(), nullptr);
    // A slot dropped on itself changes nothing; a slot dropped on the trash empties it.
    EXPECT_EQ(dragTo(IDC_IMAGE_QR_EQUIP_SLOT_WEAPON2, IDC_IMAGE_QR_EQUIP_SLOT_WEAPON2), 2);
    EXPECT_EQ(page->GetSlot(2).name, "BoltRifle2");
    EXPECT_EQ(dragTo(IDC_IMAGE_QR_EQUIP_SLOT_SCOPE2, IDC_BUTTON_QR_EQUIP_LEAVE), CEquipScreen::kTrashTarget);
    EXPECT_EQ(page->GetSlot(3).name, "");
    EXPECT_EQ(Loadout(Profile()), "BoltRifle2");
    // The preview dragged onto the first weapon slot carries the shown weapon; a
    // scope slot offers no target for it.
    const std::string shown = page->GetCatalogue(0)[static_cast<size_t>(page->GetShownEntry(0))].name;
    EXPECT_EQ(dragTo(IDC_MODELVIEW_QR_EQUIP_PREVIEW, IDC_IMAGE_QR_EQUIP_SLOT_SCOPE1), -1);
    EXPECT_EQ(page->GetSlot(1).name, "");
    EXPECT_EQ(dragTo(IDC_MODELVIEW_QR_EQUIP_PREVIEW, IDC_IMAGE_QR_EQUIP_SLOT_WEAPON1), 0);
    EXPECT_EQ(page->GetSlot(0).name, shown);
}

// A drag that ends away from where it began drops with "Drop.wav": onto another
// slot, the trash or no slot at all (a slot's item stays where it was); one from
// the catalogue only onto a slot (released over no slot it turned the preview
// and adds nothing); a slot dropped on itself is silent.
TEST_F(EquipPageTest, ADragThatEndsAwayFromWhereItBeganDropsWithItsSound) {
    Profile().hunter.equipment = {{"BoltRifle2", 0}, {"Rifle_Scope_3_9", 0}};
    CEquipScreen* page = Open();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* what;
        int from, to;
        int drops;  // Drop.wav played
        const char* slots;
    };
    const Case cases[] = {
        {"a slot onto itself", IDC_IMAGE_QR_EQUIP_SLOT_WEAPON1, IDC_IMAGE_QR_EQUIP_SLOT_WEAPON1, 0,
         "0=BoltRifle2 1=Rifle_Scope_3_9"},
        {"a slot onto no slot", IDC_IMAGE_QR_EQUIP_SLOT_WEAPON1, IDC_MODELVIEW_QR_EQUIP_PREVIEW, 1,
         "0=BoltRifle2 1=Rifle_Scope_3_9"},
        {"a slot onto another", IDC_IMAGE_QR_EQUIP_SLOT_WEAPON1, IDC_IMAGE_QR_EQUIP_SLOT_WEAPON2, 1,
         "0= 1= 2=BoltRifle2 3=Rifle_Scope_3_9"},
        {"the preview onto no slot", IDC_MODELVIEW_QR_EQUIP_PREVIEW, IDC_IMAGE_QR_EQUIP_SLOT_SCOPE1,
         0, "0= 1= 2=BoltRifle2 3=Rifle_Scope_3_9"},
        {"a slot onto the trash", IDC_IMAGE_QR_EQUIP_SLOT_SCOPE2, IDC_BUTTON_QR_EQUIP_LEAVE, 1,
         "0= 1= 2=BoltRifle2 3="},
    };
    for (const Case& c : cases) {
        const int before = Plays("Data\\Interface\\Sounds\\Drop.wav");
        DragTo(*page, c.from, c.to);
        EXPECT_EQ(Plays("Data\\Interface\\Sounds\\Drop.wav") - before, c.drops) << c.what;
        EXPECT_EQ(Slots(*page).substr(0, std::string(c.slots).size()), c.slots) << c.what;
        EXPECT_EQ(page->GetDragIcon(), nullptr) << c.what;
    }
}

// Every item of the catalogue is seen whole in the preview, whichever way it
// turns: drawn for real at three turns, no pixel of it lies on the preview's
// edge (the view is black where nothing was drawn), and it shows. The horse,
// the ATV, the stands and the long guns need more room than the script's
// distance gives; the small items keep it.
TEST_F(EquipPageTest, ThePreviewShowsEveryItemWhole) {
    setenv("LP_NUM_THREADS", "2", 1);  // the software driver's threads, whatever the machine
    std::string why;
    ASSERT_TRUE(EnableHeadlessRendering(*m_engine, &why)) << why;
    CEquipScreen* page = Open();
    ASSERT_NE(page, nullptr);
    auto* preview = dynamic_cast<ModelView*>(page->FindControl(IDC_MODELVIEW_QR_EQUIP_PREVIEW, 1));
    ASSERT_NE(preview, nullptr);
    const float scripted = preview->GetDistance();
    const UiRect r = preview->GetPixelRect();
    int width = 0, height = 0;
    ASSERT_TRUE(grfx->GetVideoMode(&width, &height, nullptr));
    int shown = 0;
    for (int category = 0; category < CEquipScreen::kCategoryCount; ++category) {
        page->SelectCategory(category);
        for (int index = 0; index < int(page->GetCatalogue(category).size()); ++index) {
            page->ShowEntry(index);
            const std::string name = page->GetCatalogue(category)[size_t(index)].name;
            if (preview->GetEntries().size() < 4)
                continue;  // a test item without a model
            ++shown;
            // The camera only ever stands back; a small item keeps the script's place.
            const bool small = name == "GPS" || name == "Grunt_Call" || name == "Map" ||
                               name == "Scent_Stomper" || name == "Binoculars_10_25";
            EXPECT_GE(preview->GetDistance(), scripted) << name;
            if (small) {
                EXPECT_EQ(preview->GetDistance(), scripted) << name;
            }
            for (float yaw : {0.0f, 45.0f, 90.0f}) {
                preview->Properties().SetFloat(kPropYaw, yaw);
                grfx->FillScreen(1, 1, 30, 60, 90);
                preview->Render(1.0f, 1, 0);
                const std::vector<uint8_t>& pixels = grfx->GetFramebuffer();
                auto drawn = [&](int x, int y) {
                    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
                    return p[0] + p[1] + p[2] > 0;
                };
                int inside = 0, edge = 0;
                for (int y = r.top + 1; y < r.bottom - 1; ++y)
                    for (int x = r.left + 1; x < r.right - 1; ++x) {
                        const bool onEdge =
                            y == r.top + 1 || y == r.bottom - 2 || x == r.left + 1 || x == r.right - 2;
                        (onEdge ? edge : inside) += drawn(x, y) ? 1 : 0;
                    }
                EXPECT_EQ(edge, 0) << name << " turned " << yaw;
                EXPECT_GT(inside, 20) << name << " turned " << yaw;
            }
        }
    }
    EXPECT_EQ(shown, 14);
}

// ---- the hunter page

TEST(HunterSkillPoints, TakenBackPointsStopAtTheBaseline) {
    HunterSkills baseline;
    baseline.Init();
    baseline.skills[0] = 0.30f;
    baseline.skills[1] = 0.98f;
    baseline.points = 10;
    struct Case {
        const char* what;
        int skill, delta, moved, points;
        float level;
    };
    HunterSkills s = baseline;
    for (const Case& c : {
             Case{"spend two", 0, 2, 2, 8, 0.32f},
             Case{"take one back", 0, -1, 1, 9, 0.31f},
             Case{"take two back: one reaches the baseline", 0, -2, 1, 10, 0.30f},
             Case{"nothing more to take back", 0, -1, 0, 10, 0.30f},
             Case{"a level stops at 1.0", 1, 5, 2, 8, 1.0f},
             Case{"a skill never spent on stays", 2, -3, 0, 8, 0.0f},
         }) {
        EXPECT_EQ(CHunterScreen::SpendSkillPoints(s, baseline, c.skill, c.delta), c.moved) << c.what;
        EXPECT_EQ(s.points, c.points) << c.what;
        EXPECT_NEAR(s.skills[static_cast<size_t>(c.skill)], c.level, 1e-5f) << c.what;
    }
    // With no free points raising changes nothing.
    HunterSkills empty = baseline;
    empty.points = 0;
    EXPECT_EQ(CHunterScreen::SpendSkillPoints(empty, empty, 3, 1), 0);
    EXPECT_EQ(empty.skills[3], 0.0f);
}

TEST_F(SetupPagesTest, TheHunterPageSpendsPointsAndRenamesTheProfile) {
    shell.profiles.emplace_back();
    shell.profiles[1].playerName = "Bob";
    Profile().hunter.skills.Init();
    CHunterScreen* page = OpenPage<CHunterScreen>(kPageHunter);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Profile().hunter.modelName, "Jim");  // the default model, not in the list
    // The skill spins are the rows' spins, tagged with their skill.
    BaseControl* spin = nullptr;
    for (int i = 0; i < 400 && !spin; ++i) {
        std::function<void(BaseControl*)> walk = [&](BaseControl* c) {
            if (!spin && c->GetType() == kControlSpin && c->stepCounter == 1 && c->GetId() == 0)
                spin = c;
            for (int k = 0; k < c->GetChildCount(); ++k)
                walk(c->GetChild(k));
        };
        walk(page);
    }
    ASSERT_NE(spin, nullptr);
    page->OnChildValueChanged(spin, 1);
    page->OnChildValueChanged(spin, 1);
    page->OnChildValueChanged(spin, -1);
    page->OnChildValueChanged(spin, -1);
    page->OnChildValueChanged(spin, -1);
    EXPECT_EQ(Profile().hunter.skills.points, 50);
    EXPECT_NEAR(Profile().hunter.skills.skills[1], 0.0f, 1e-6f);
    page->OnChildValueChanged(spin, 1);
    EXPECT_EQ(Profile().hunter.skills.points, 49);
    EXPECT_EQ(page->FindControl(IDC_TEXT_QR_HUNTER_SKILL_POINTS, 1)->Properties().GetText(kPropText),
              "49");
    // A typed name another profile has gets a number.
    auto* name = dynamic_cast<TextInput*>(page->FindControl(IDC_TEXTINPUT_QR_PLAYER_NAME, 0));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->GetText()), "Ann");
    name->SetText("bob");
    page->OnChildTextChanged(name);
    page->DeleteChildren();
    EXPECT_EQ(Profile().playerName, "bob(1)");
}

TEST_F(SetupPagesTest, TheHunterWalksOnThroughARefreshAndATypedNameIsKeptWhenThePageIsLeft) {
    CHunterScreen* page = OpenPage<CHunterScreen>(kPageHunter);
    ASSERT_NE(page, nullptr);
    auto* view = dynamic_cast<ModelView*>(page->FindControl(IDC_MODELVIEW_QR_HUNTER, 1));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return view->GetAnimationsTime() > 0.3f; }));
    // Another skin rebuilds the view: the walk goes on from where it was.
    const float walked = view->GetAnimationsTime();
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_HUNTER_SKIN_NEXT, 1));
    EXPECT_NEAR(view->GetAnimationsTime(), walked, 1e-4f);
    // A name typed and the page left for another: the name is kept, and the page
    // on its way out looks for no controls to show it in.
    auto* name = dynamic_cast<TextInput*>(page->FindControl(IDC_TEXTINPUT_QR_PLAYER_NAME, 0));
    ASSERT_NE(name, nullptr);
    name->SetText("Walker");
    page->OnChildTextChanged(name);
    log_lines::Clear(*m_engine->GetServices()->log);
    CMainMenuScreen* menu = ui->GetMainMenu();
    menu->GoToScreen(kPageJoin);
    ASSERT_TRUE(FramesUntil([&] {
        return menu->GetCurrentIndex() == kPageJoin && menu->GetChildCount() > 0 &&
               !menu->FindControl(IDC_SCREEN_QR_HUNTER, 1);
    }));
    EXPECT_EQ(Profile().playerName, "Walker");
    EXPECT_EQ(log_lines::AtLevel(*m_engine->GetServices()->log, 'E'), std::vector<std::string>{});
}

// The console changes the selection while the hunter page is up (NewProfile,
// SelProfile, a DelProfile before the selected one): the page takes the new
// profile up at its next frame; a name typed goes to the profile it was typed
// for; and a page that closes right after a change renames nobody.
TEST_F(SetupPagesTest, TheHunterPageFollowsASelectionMadeOnTheConsole) {
    shell.profiles.emplace_back();
    shell.profiles[1].playerName = "Bob";
    CHunterScreen* page = OpenPage<CHunterScreen>(kPageHunter);
    ASSERT_NE(page, nullptr);
    auto* name = dynamic_cast<TextInput*>(page->FindControl(IDC_TEXTINPUT_QR_PLAYER_NAME, 0));
    ASSERT_NE(name, nullptr);
    auto shown = [&] { return std::string(name->GetText()); };
    auto points = [&] {
        return page->FindControl(IDC_TEXT_QR_HUNTER_SKILL_POINTS, 1)
            ->Properties()
            .GetText(kPropText);
    };
    auto names = [&] {
        std::string out;
        for (const CPlayerProfile& p : shell.profiles)
            out += (out.empty() ? "" : ",") + p.playerName;
        return out;
    };
    ASSERT_EQ(shown(), "Ann");

    // NewProfile Carol (made and selected): the page shows her and her points.
    shell.profiles.emplace_back();
    shell.profiles[2].playerName = "Carol";
    shell.profiles[2].hunter.skills.points = 7;
    shell.selected = 2;
    Frame();
    EXPECT_EQ(shown(), "Carol");
    EXPECT_EQ(points(), "7");
    // A name typed for Carol, then SelProfile Bob: Carol gets what was typed for her.
    name->SetText("Caroline");
    page->OnChildTextChanged(name);
    shell.selected = 1;
    Frame();
    EXPECT_EQ(shown(), "Bob");
    EXPECT_EQ(names(), "Ann,Bob,Caroline");
    // DelProfile Ann: the index stays, so the selection moves on to Caroline.
    shell.profiles.erase(shell.profiles.begin());
    Frame();
    EXPECT_EQ(shown(), "Caroline");
    EXPECT_EQ(points(), "7");

    // SelProfile Bob and the page closes in the same frame (a client's lobby
    // takes its place): the text still showing Caroline renames nobody.
    shell.selected = 0;
    page->DeleteChildren();
    EXPECT_EQ(names(), "Bob,Caroline");
}

// ---- the location page

TEST(LocationPage, WeatherOfTheSliderRoundsHalvesDown) {
    struct Case {
        float ratio;
        int weather;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 50}, Case{1.0f, 100}, Case{0.505f, 50},
                          Case{0.506f, 51}, Case{0.994f, 99}})
        EXPECT_EQ(CLocationScreen::WeatherOfRatio(c.ratio), c.weather) << c.ratio;
}

TEST_F(SetupPagesTest, TheLocationPageWritesTheAreaSeasonAndWeatherIntoEveryBlock) {
    Profile().huntRules.SetText(kParamLocation, "Data\\World\\Levels\\Nowhere\\Profile.txt");
    CLocationScreen* page = OpenPage<CLocationScreen>(kPageLocation);
    ASSERT_NE(page, nullptr);
    // A remembered location that does not exist leaves the list without selection.
    EXPECT_EQ(page->GetSelectedGroup(), -1);
    ASSERT_EQ(page->GetCatalog().GetGroupCount(), 1);
    auto* list = dynamic_cast<List*>(page->FindControl(IDC_LIST_QR_LOCATION_LEVELS, 0));
    ASSERT_NE(list, nullptr);
    list->SelectLine(0);
    EXPECT_EQ(page->GetSelectedGroup(), 0);
    // The profile's season is the Rut: the group's Rut-only copy is chosen; in
    // the Pre-Rut Kansas itself. Every block gets the choice.
    const char* const rutOnly = "Data\\World\\Levels\\KansasRut\\Profile.txt";
    auto locations = [&] {
        return Profile().matchParameters.Text(kParamLocation) + "|" +
               Profile().huntRules.Text(kParamLocation) + "|" +
               Profile().observationRules.Text(kParamLocation);
    };
    EXPECT_EQ(locations(), std::string(rutOnly) + "|" + rutOnly + "|" + rutOnly);
    page->OnCommand(page->FindControl(IDC_TEXT_QR_LEVEL_SEASON_PRERUT, 1));
    EXPECT_EQ(locations(), std::string(kSetupKansas) + "|" + kSetupKansas + "|" + kSetupKansas);
    EXPECT_EQ(page->FindControl(IDC_LIST_QR_LOCATION_IMAGE, 0)->Properties().GetText(kPropImageFile),
              "Data\\World\\Levels\\Kansas\\Scrshot.tex");
    EXPECT_EQ(Profile().huntRules.Value(kParamSeason), 0u);
    page->OnCommand(page->FindControl(IDC_TEXT_QR_LEVEL_SEASON_RUT, 1));
    EXPECT_EQ(Profile().huntRules.Text(kParamLocation), rutOnly);
    auto* slider = dynamic_cast<Slider*>(page->FindControl(IDC_SLIDER_QR_LOCATION_WEATHER, 1));
    ASSERT_NE(slider, nullptr);
    slider->SetRatio(0.5f);
    page->OnChildTextChanged(slider);
    EXPECT_EQ(Profile().huntRules.Value(kParamSeason), 1u);
    EXPECT_EQ(Profile().observationRules.Value(kParamSeason), 1u);
    EXPECT_EQ(Profile().matchParameters.Value(kParamWeather), 50u);
    EXPECT_EQ(Profile().huntRules.Value(kParamWeather), 50u);
}

TEST_F(SetupPagesTest, TheLevelOfAGroupFollowsTheSeason) {
    CDatabase& db = *match->GetDatabase();
    auto* kansas = dynamic_cast<CLevelResource*>(db.FindByName(kSetupKansas));
    auto* rutOnly = dynamic_cast<CLevelResource*>(
        db.FindByName("Data\\World\\Levels\\KansasRut\\Profile.txt"));
    ASSERT_NE(kansas, nullptr);
    ASSERT_NE(rutOnly, nullptr);
    const LevelCatalog catalog(db);
    ASSERT_EQ(catalog.GetGroupCount(), 1);
    const LevelCatalog::Group& both = *catalog.GetGroup(0);
    ASSERT_EQ(both.levels.size(), 2u);
    // Of two levels for the Rut the last is chosen; Pre-Rut has only Kansas.
    EXPECT_EQ(CLocationScreen::LevelForSeason(both, 1), rutOnly);
    EXPECT_EQ(CLocationScreen::LevelForSeason(both, 0), kansas);
    EXPECT_EQ(CLocationScreen::LevelForSeason(both, 2), kansas);
    // A group with a Rut-only level keeps it for the player's Pre-Rut.
    const LevelCatalog::Group rut{"Kansas", {both.levels[1]}, 1};
    EXPECT_EQ(CLocationScreen::LevelForSeason(rut, 0), rutOnly);
    EXPECT_EQ(CLocationScreen::LevelForSeason(LevelCatalog::Group{}, 1), nullptr);
}

// ---- the rules page

TEST(RulesPage, StepsWrapOrClamp) {
    struct Case {
        const char* what;
        int value, delta, minimum, maximum;
        bool wrap;
        int result;
    };
    for (const Case& c : {Case{"difficulty up", 0, 1, 0, 1, true, 1},
                          Case{"difficulty wraps", 1, 1, 0, 1, true, 0},
                          Case{"max players above", 16, 1, 1, 16, true, 1},
                          Case{"max players below", 1, -1, 1, 16, true, 16},
                          Case{"time limit below", 0, -1, 0, 1000, true, 1000},
                          Case{"first hour stays at 17", 17, 1, 6, 17, false, 17},
                          Case{"first hour stays at 6", 6, -1, 6, 17, false, 6},
                          Case{"multiplier step wraps", 4, 1, 0, 4, true, 0}})
        EXPECT_EQ(CRulesScreen::StepValue(c.value, c.delta, c.minimum, c.maximum, c.wrap), c.result)
            << c.what;
    // Every multiplier step lies in the parameter's range 1..25.
    for (int step : CRulesScreen::kTimeMultipliers) {
        EXPECT_GE(step, 1);
        EXPECT_LE(step, 25);
    }
    EXPECT_EQ(CRulesScreen::MultiplierIndexOf(25), 4);
    EXPECT_EQ(CRulesScreen::MultiplierIndexOf(7), 0);  // no step: shows as the first
    // The time limit input takes three characters, so 1200 cannot be typed; what
    // is typed is stored within 0..1000.
    for (const auto& [text, stored] : std::initializer_list<std::pair<const char*, int>>{
             {"", 0}, {"abc", 0}, {"999", 999}, {"1200", 0}, {"-5", 1000}, {"45x", 45}})
        EXPECT_EQ(CRulesScreen::ParseTimeLimit(text), stored) << text;
}

TEST(RulesPage, TheFirstHourFollowsTheLanguagesFormat) {
    struct Case {
        int hour;
        const char* format;
        const char* shown;
    };
    for (const Case& c : {Case{6, "%h %p", "6 am"}, Case{17, "%h %p", "5 pm"}, Case{12, "%h %p", "12 pm"},
                          Case{17, "%h", "5 "}, Case{17, "%p", "17 pm"}, Case{17, "%Hh", "17 "},
                          Case{17, nullptr, "17 "}})
        EXPECT_EQ(CRulesScreen::FormatFirstHour(c.hour, c.format, "am", "pm"), c.shown)
            << c.hour << " " << (c.format ? c.format : "(none)");
}

TEST_F(SetupPagesTest, TheRulesPageStoresEveryStepInTheProfile) {
    Profile().matchParameters.SetValue(kParamTimeMultiplier, 7);  // no step
    Profile().matchParameters.SetValue(kParamDifficulty, 9);      // out of range in the file
    Profile().matchParameters.SetValue(kParamFirstDayHour, 17);
    CRulesScreen* page = OpenPage<CRulesScreen>(kPageRules);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDifficulty(), 1);
    EXPECT_EQ(page->GetTimeMultiplierIndex(), 0);
    BaseControl* multiplier = page->FindControl(IDC_TEXT_QR_RULES_TIME_MULTIPLIER, 1);
    ASSERT_NE(multiplier, nullptr);
    EXPECT_EQ(multiplier->Properties().GetText(kPropText), "1 x faster");
    EXPECT_EQ(Profile().matchParameters.Value(kParamTimeMultiplier), 7u);  // kept until stepped
    EXPECT_EQ(page->FindControl(IDC_TEXT_QR_RULES_TIME_START, 1)->Properties().GetText(kPropText),
              "5 pm");
    for (int i = 0; i < 9; ++i)
        page->OnCommand(multiplier);  // nine steps up from the first: 5 10 20 25 1 5 10 20 25
    EXPECT_EQ(Profile().matchParameters.Value(kParamTimeMultiplier), 25u);
    EXPECT_EQ(Profile().huntRules.Value(kParamTimeMultiplier), 25u);
    EXPECT_EQ(Profile().observationRules.Value(kParamTimeMultiplier), 25u);
    page->OnChildValueChanged(page->FindControl(IDC_SPIN_QR_RULES_TIME_START, 1), 1);
    EXPECT_EQ(Profile().huntRules.Value(kParamFirstDayHour), 17u);
    page->OnCommand(page->FindControl(IDC_TEXT_QR_RULES_DIFFICULTY, 1));
    EXPECT_EQ(Profile().huntRules.Value(kParamDifficulty), 0u);
    // The multiplayer page: the time limit input takes three characters.
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_RULES_MULTI, 1));
    ASSERT_NE(page->GetPage(), nullptr);
    EXPECT_EQ(page->GetPage()->GetId(), IDC_SCREEN_QR_RULES_MULTI);
    auto* limit = dynamic_cast<TextInput*>(page->FindControl(IDC_TYPEIN_QR_RULES_TIME_LIMIT, 1));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->GetMaxLength(), 3);
    page->OnChildValueChanged(page->FindControl(IDC_SPIN_QR_RULES_MAX_PLAYERS, 1), -1);
    EXPECT_GE(Profile().matchParameters.Value(kParamMaxPlayers), 1u);
    EXPECT_LE(Profile().matchParameters.Value(kParamMaxPlayers), 16u);
    // A category box clears or sets its bit of the mask.
    page->OnCommand(page->FindControl(IDC_CHECKBOX_QR_RULES_ITEM_SCOPES, 1));
    EXPECT_EQ(Profile().matchParameters.Value(kParamDisabledItems) & (1u << 4), 1u << 4);
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_RULES_OPEN_ALL, 1));
    EXPECT_EQ(Profile().matchParameters.Value(kParamDisabledItems), 0u);
}

// The time limit input shows the number stored, whatever was typed: a whole
// text handed in at once (as an edit might), then keys typed one by one into an
// emptied input, where the refreshed "0" is left behind the caret.
TEST_F(SetupPagesTest, TheTimeLimitInputShowsTheNumberStored) {
    CRulesScreen* page = OpenPage<CRulesScreen>(kPageRules);
    ASSERT_NE(page, nullptr);
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_RULES_MULTI, 1));
    auto* limit = dynamic_cast<TextInput*>(page->FindControl(IDC_TYPEIN_QR_RULES_TIME_LIMIT, 1));
    ASSERT_NE(limit, nullptr);
    struct Case {
        const char* typed;
        const char* shown;
        uint32_t stored;
    };
    for (const Case& c : {Case{"-5", "1000", 1000}, Case{"1001", "0", 0}, Case{"45x", "45", 45},
                          Case{"", "0", 0}, Case{"999", "999", 999}}) {
        limit->SetText(c.typed);
        page->OnChildTextChanged(limit);
        EXPECT_STREQ(limit->GetText(), c.shown) << c.typed;
        EXPECT_EQ(Profile().matchParameters.Value(kParamTimeLimit), c.stored) << c.typed;
        EXPECT_EQ(page->GetTimeLimit(), static_cast<int>(c.stored)) << c.typed;
    }
    // Typed: the minus alone is no number and shows as 0; the digits then follow it.
    limit->SetText("");
    page->OnChildTextChanged(limit);
    ui->SetFocus(limit);
    for (const char* key = "-45"; *key; ++key) limit->OnChar(*key);
    EXPECT_STREQ(limit->GetText(), "45");
    EXPECT_EQ(Profile().matchParameters.Value(kParamTimeLimit), 45u);
}

// ---- the host and credits pages

TEST_F(SetupPagesTest, TheHostPageKeepsItsFlagAndAsksForHosting) {
    Profile().matchParameters.SetValue(kParamPublishInListwell, 0);
    CHostScreen* page = OpenPage<CHostScreen>(kPageHost);
    ASSERT_NE(page, nullptr);
    page->OnCommand(page->FindControl(IDC_CHECKBOX_QR_HOST_FLAG, 1));
    EXPECT_EQ(Profile().matchParameters.Value(kParamPublishInListwell), 1u);
    shell.settings.GetValues()[SettingMaxViewDistance] = 77;
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_HOST_START, 1));
    EXPECT_EQ(shell.hostRequests, 1);
    EXPECT_EQ(Profile().matchParameters.Value(kParamViewDistance), 77u);
}

TEST(CreditsPage, TheFileIsSplitIntoLines) {
    const std::string text = "One\r\nTwo\n\n>Three";
    const auto lines = CCreditsScreen::SplitLines(text.c_str(), text.size());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Two");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], ">Three");  // the last line without a line feed stays
    const std::string withNul("A\nB\0C\n", 6);
    EXPECT_EQ(CCreditsScreen::SplitLines(withNul.data(), withNul.size()).size(), 2u);
}

TEST_F(SetupPagesTest, TheCreditsScrollAndPlayTheirMusic) {
    CCreditsScreen* page = OpenPage<CCreditsScreen>(kPageCredits);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->GetLines().empty());
    EXPECT_EQ(shell.music, "Media\\Trophy Room.wav");
    const float before = page->GetScrollPosition();
    for (int i = 0; i < 50; ++i)
        Frame(0.02);
    EXPECT_LT(page->GetScrollPosition(), before - 0.03f);
    ui->GetMainMenu()->GoToScreen(kPageHunter);
    FramesUntil([&] { return ui->GetMainMenu()->GetCurrentIndex() == kPageHunter; });
    EXPECT_EQ(shell.music, "Media\\Main.wav");
}

}  // namespace
