/*
 * Builds the hunter's items from its creation data and runs them each frame. Items come from the
 * host's database profiles and its CreateItemObject. m_items owns them; m_hand and m_attractants
 * hold raw pointers into it, and m_current and m_cursor index m_hand, not m_items. ItemInput turns
 * controls into item records posted through the messages part, and StepItems advances the items.
 * The context action is found by ScanActions, on a timer or on demand, and DoAction carries it
 * out. Vehicles and blinds are entered and left through the seat part.
 */
#include "agents/HunterInventory.h"

#include <algorithm>
#include <string>

#include "agents/AgentEvents.h"
#include "agents/AnimalHunter.h"
#include "agents/FPSBody.h"
#include "agents/HuntedAnimal.h"
#include "agents/HunterBag.h"
#include "agents/HunterCamera.h"
#include "agents/HunterControls.h"
#include "agents/HunterHost.h"
#include "agents/HunterInitData.h"
#include "agents/HunterItem.h"
#include "agents/HunterMessages.h"
#include "agents/HunterMotion.h"
#include "agents/HunterSeat.h"
#include "agents/HunterSelf.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"

namespace {

// Names in error lines are data, never part of the format.
void InventoryLogError(const std::string& text) {
    if (CLog* log = GetGameLog())
        log->Error("%s", text.c_str());
}

// A missing item or profile reads as every flag being off.
int ProfileBool(const CHunterItem* item, int field) {
    const CItemResource* profile = item ? item->GetProfile() : nullptr;
    return profile ? profile->GetBool(field) : 0;
}

// Gives empty text without a profile, so error lines can still be built.
const char* ItemName(const CHunterItem* item) {
    const CItemResource* profile = item ? item->GetProfile() : nullptr;
    return profile ? profile->GetName() : "";
}

// Aiming in counts as aimed as well as being fully aimed.
bool IsAimed(const CHunterItem* item) {
    return item && (item->IsAimingIn() || item->IsFullyAimed());
}

// The next index of a list of `count` entries with -1 (nothing) between the last
// and the first.
int32_t Cycle(int32_t index, int step, int count) {
    // With count 3: index 2 step +1 gives 3, which wraps to -1; index -1 step -1 gives -2, which
    // wraps to 2. With count 0 the index stays at -1 either way.
    index += step;
    if (index >= count)
        return -1;
    if (index < -1)
        return count - 1;
    return index;
}

}  // namespace

// The array has kNoAction entries and is indexed by the action, so kNoAction itself has no name.
const char* const CHunterInventory::kActionNames[kNoAction] = {
    "Get_Trophy", "Enter_Vehicle", "Leave_Vehicle", "Enter_Concealment", "Leave_Concealment"};

CHunterInventory::CHunterInventory(const Links& links)
    : m_self(links.self),
      m_seat(links.seat),
      m_controls(links.controls),
      m_camera(links.camera),
      m_motion(links.motion),
      m_messages(links.messages),
      m_bag(links.bag) {
    // The first scan waits a random fraction of kScanInterval, so hunters created together do not
    // all scan in the same frame.
    m_scanCountdown = GetGlobalRandom().NextFloat() * kScanInterval;
}

CHunterInventory::~CHunterInventory() {
    // The hand and attractant lists point into m_items, so DeleteItems clears them before the
    // owning list.
    DeleteItems();
}

// The state records travel for the items that have one, in the items' order: each
// such item takes the next record when it is of the item's type. A record left over,
// or of another type, means the list does not belong to these items.
int CHunterInventory::CreateItems(const CHunterInitData& data, CHunterAgent& owner) {
    // Starting at -1 lets CreateItem make the first useable item current.
    m_current = -1;
    size_t nextState = 0;
    for (size_t i = 0; i < data.Items.size(); ++i) {
        if (!CreateItem(data, owner, static_cast<int>(i), &nextState))
            return 0;
    }
    // Example: two items take records, but three records were sent; nextState is 2, not 3, so the
    // inventory is refused.
    if (nextState != data.ItemStates.size())
        return 0;
    for (const auto& item : m_items) {
        // LinkParts runs only after every item exists. One failure logs that item's name and
        // refuses the whole inventory.
        if (!item->LinkParts()) {
            InventoryLogError(std::string("*** Could start item \"") + ItemName(item.get()) +
                              "\"!!!");
            return 0;
        }
    }
    return 1;
}

int CHunterInventory::CreateItem(const CHunterInitData& data, CHunterAgent& owner, int index,
                                 size_t* nextState) {
    const CHunterItemName& entry = data.Items[static_cast<size_t>(index)];
    CHunterHost* host = GetHunterHost();
    CDatabase* database = host ? host->GetDatabase() : nullptr;
    // A null host or database gives no profile, and the item is logged as not found.
    auto* profile =
        database ? dynamic_cast<CItemResource*>(database->Find(kProfileItems, entry.Name.c_str()))
                 : nullptr;
    if (!profile) {
        InventoryLogError("*** Item \"" + entry.Name + "\" not found!!!");
        return 0;
    }
    const int type = profile->GetItemType();
    // host is not null here: the profile could only be found through its database.
    std::unique_ptr<CHunterItem> item = host->CreateItemObject(type, &owner, index, entry.Choice);
    if (!item) {
        // The name lookup is guarded, so a type outside 0..kItemTypeCount-1 logs an empty name
        // instead of reading past the table.
        InventoryLogError(
            std::string("*** Could not create item type \"") +
            (type >= 0 && type < kItemTypeCount ? CItemResource::kItemTypeNames[type] : "") +
            "\"!!!");
        return 0;
    }
    // On these failures the item is not kept yet, so its unique_ptr frees it.
    if (!profile->LoadResources(nullptr)) {
        InventoryLogError(std::string("*** Could load data from item \"") + profile->GetName() +
                          "\"!!!");
        return 0;
    }
    if (!item->CreateAnim(*profile)) {
        InventoryLogError(std::string("*** Could init item \"") + profile->GetName() + "\"!!!");
        return 0;
    }
    CHunterItem* kept = item.get();
    m_items.push_back(std::move(item));
    // Only items of the scent type that really are CAnimalAttractant objects join the attractant
    // list.
    if (kept->GetType(1) == kItemScent)
        if (auto* attractant = dynamic_cast<CAnimalAttractant*>(kept))
            m_attractants.push_back(attractant);
    // Only useable items enter the hand. Records carry positions in m_hand, and the first useable
    // item becomes current.
    if (profile->GetBool(CItemResource::kUseable)) {
        m_hand.push_back(kept);
        if (m_current < 0)
            m_current = static_cast<int32_t>(m_hand.size()) - 1;
    }
    // Records are taken in order, and only when the next one has this item's type. Example: a
    // rifle without a record and a caller with one, sent as [caller]: the rifle skips it, and the
    // caller takes it.
    if (*nextState < data.ItemStates.size() && data.ItemStates[*nextState].Type == type) {
        if (const ItemStateRecord* state = data.ItemStates[*nextState].State.get())
            kept->ReadState(*state);
        ++*nextState;
    }
    return 1;
}

void CHunterInventory::DeleteItems() {
    m_attractants.clear();
    m_hand.clear();
    m_items.clear();
    m_current = -1;
    m_cursor = -1;
}

CHunterItem* CHunterInventory::GetItem(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].get()
                                                : nullptr;
}

CHunterItem* CHunterInventory::GetHandItem(int index) const {
    return index >= 0 && index < GetHandCount() ? m_hand[static_cast<size_t>(index)] : nullptr;
}

void CHunterInventory::SetCurrentIndex(int32_t index) {
    // Any index other than -1 or a valid hand position is ignored.
    if (index == -1 || (index >= 0 && index < GetHandCount()))
        m_current = index;
}

// An index outside the hand ends the aim of every hand item.
void CHunterInventory::SelectItem(int32_t index) {
    for (int i = 0; i < GetHandCount(); ++i) {
        if (i == index)
            m_hand[static_cast<size_t>(i)]->SetUseRampFull();
        else
            m_hand[static_cast<size_t>(i)]->EndAim();
    }
}

void CHunterInventory::StepFade(float dt) {
    // At 2 per second the fade runs fully in or out in 0.5 s; a dt of 0.1 moves it 0.2.
    m_fade = std::clamp(m_fade + (m_open ? 2.0f : -2.0f) * dt, 0.0f, 1.0f);
}

void CHunterInventory::ItemInput() {
    // Cleared each frame; HandsFreeOfShots reads it for the rest of the frame.
    m_usedThisFrame = false;
    CFPSBody* body = m_self.Body();
    bool moving = false;
    // He moves when any of the inputs from forward to right is non-zero; with no body he never
    // moves.
    for (int i = kInputForward; body && i <= kInputRight; ++i)
        moving = moving || body->GetInput(i) != 0.0f;
    if (!m_open)
        ClosedInventoryInput(moving);
    else
        OpenInventoryInput();
    // The scan is forced here, so a pressed action never acts on an offer that the timer left
    // stale.
    if (m_controls.Pressed(kControlDoAction)) {
        ScanActions(1);
        if (m_action != kNoAction)
            DoAction(m_action, m_actionTarget);
    }
    if (m_controls.Pressed(kControlGesture))
        m_gesture = 1;
    // Runs whether the inventory is open or closed.
    MovingAimOut(moving);
}

bool CHunterInventory::WheelAllowed() const {
    // In first person the wheel changes items only at an optics factor of exactly 1; otherwise
    // ZoomInput takes the wheel.
    if (m_controls.FunctionKeyHeld(7))
        return false;
    return m_camera.GetMode() != CHunterCamera::kFirstPerson || m_camera.OpticsFactor() == 1.0f;
}

void CHunterInventory::ClosedInventoryInput(bool moving) {
    const CHunterControls& c = m_controls;
    for (int k = 1; k <= CHunterControls::kDigitCount; ++k) {
        // Digit k selects hand item k-1, and only for the local hunter.
        if (m_self.IsLocal() && c.DigitPressed(k) && k - 1 < GetHandCount())
            m_current = k - 1;
    }
    const bool wheel = WheelAllowed();
    if (m_controls.Pressed(kControlNextItem) || (wheel && c.Wheel() > 0))
        m_current = Cycle(m_current, 1, GetHandCount());
    if (m_controls.Pressed(kControlPrevItem) || (wheel && c.Wheel() < 0))
        m_current = Cycle(m_current, -1, GetHandCount());
    // While aimed, the first press only aims out. Otherwise the inventory opens, the cursor starts
    // at the current item, and the hand empties.
    if (m_controls.Pressed(kControlCallInventory)) {
        if (CHunterItem* item = GetCurrentItem(); IsAimed(item)) {
            item->AimOut();
        } else {
            m_open = 1;
            m_cursor = m_current;
            m_current = -1;
        }
    }
    // While going prone or sitting in a drivable holder, no use, zoom or reload input is read.
    if (m_motion.IsChangingToProne() || m_seat.IsInDrivableHolder())
        return;
    UseInput(moving);
    ZoomInput();
    ReloadInput();
}

void CHunterInventory::OpenInventoryInput() {
    const CHunterControls& c = m_controls;
    bool chosen = false;
    for (int k = 1; k <= CHunterControls::kDigitCount; ++k) {
        if (m_self.IsLocal() && c.DigitPressed(k) && k - 1 < GetHandCount()) {
            m_cursor = k - 1;
            chosen = true;
        }
    }
    // With the inventory open, Call Inventory steps the cursor instead of closing it, and the
    // wheel always steps.
    if (m_controls.Pressed(kControlCallInventory) || m_controls.Pressed(kControlNextItem) ||
        c.Wheel() > 0)
        m_cursor = Cycle(m_cursor, 1, GetHandCount());
    if (m_controls.Pressed(kControlPrevItem) || c.Wheel() < 0)
        m_cursor = Cycle(m_cursor, -1, GetHandCount());
    // A cursor of -1 closes the inventory with nothing in hand.
    if (m_controls.Pressed(kControlUseItem) || chosen) {
        m_current = m_cursor;
        m_open = 0;
    }
}

// "Use Item": an item that aims is brought to the eye first; one that is aimed (or
// has no aim at all) is used. A weapon's use is a shot, sent with its bullet count.
void CHunterInventory::UseInput(bool moving) {
    CHunterItem* item = GetCurrentItem();
    if (!item || item->IsInUse() || !m_controls.Pressed(kControlUseItem))
        return;
    // An item still coming up may aim only if its profile allows aiming while holding; an idle one
    // does nothing.
    if (!item->IsUseRampFull() &&
        (item->IsIdle() || !ProfileBool(item, CItemResource::kAimWhileHolding)))
        return;
    const bool aimed = !item->HasAimTime() || IsAimed(item);
    if (!aimed) {
        // Aiming while moving needs the profile flag and a stance blend of at most 0.5.
        const bool mayAim = !moving || (ProfileBool(item, CItemResource::kAimWhileMoving) &&
                                        m_motion.GetStanceBlend() <= 0.5f);
        if (item->IsUseRampFull() && mayAim)
            item->AimIn();
        return;
    }
    const bool fullyAimed = !item->HasAimTime() || item->IsFullyAimed();
    // Without the UseWhileAiming flag the item must be fully aimed before use.
    if (!ProfileBool(item, CItemResource::kUseWhileAiming) && !fullyAimed)
        return;
    if (item->GetType(1) == kItemWeapon)
        m_messages.PostItemRecord(EventStatusRecord::kFire, m_current, item->GetBulletCount());
    else
        m_messages.PostItemRecord(EventStatusRecord::kUseItem, m_current, 0);
    m_usedThisFrame = true;
}

void CHunterInventory::ZoomInput() {
    CHunterItem* item = GetCurrentItem();
    const int wheel = m_controls.Wheel();
    if (!item || m_camera.GetMode() != CHunterCamera::kFirstPerson || !IsAimed(item))
        return;
    if (m_controls.Pressed(kControlZoomIn) || wheel > 0) {
        // A negative level means there is no further zoom step.
        if (const int level = item->GetNextZoomLevel(); level >= 0) {
            m_messages.PostItemRecord(EventStatusRecord::kZoomIn, m_current, level);
            m_usedThisFrame = true;
        }
    }
    if (m_controls.Pressed(kControlZoomOut) || wheel < 0) {
        if (const int level = item->GetPreviousZoomLevel(); level >= 0) {
            m_messages.PostItemRecord(EventStatusRecord::kZoomOut, m_current, level);
            m_usedThisFrame = true;
        }
    }
}

void CHunterInventory::ReloadInput() {
    CHunterItem* item = GetCurrentItem();
    // A reload posts only for a weapon that is up, not in use, and able to reload.
    if (!item || item->GetType(1) != kItemWeapon || item->IsInUse() || !item->IsUseRampFull() ||
        !item->CanReload() || !m_controls.Pressed(kControlReloadWeapon))
        return;
    m_messages.PostItemRecord(EventStatusRecord::kReload, m_current, item->GetBulletCount());
    m_usedThisFrame = true;
}

void CHunterInventory::MovingAimOut(bool moving) {
    CHunterItem* item = GetCurrentItem();
    if (!moving || !item)
        return;
    // Items that may aim on the move, at a blend of at most 0.5, keep their aim.
    if (ProfileBool(item, CItemResource::kAimWhileMoving) && m_motion.GetStanceBlend() <= 0.5f)
        return;
    if (!item->IsInUse() && item->IsUseRampFull() && item->HasAimTime())
        item->AimOut();
}

void CHunterInventory::StepItems() {
    // His hands are on the vehicle or the horse: what he holds stays down.
    CHunterItem* current = MayUseItems() ? GetCurrentItem() : nullptr;
    // Leaning past 0.5 toward prone aims out an item that cannot aim prone.
    if (current && m_motion.GetStanceBlend() > 0.5f && !current->CanAimProne())
        current->AimOut();
    for (CHunterItem* item : m_hand) {
        item->UpdateUseRamp();
        item->UpdateAim();
    }
    PutAwayOthers(current);
    if (current) {
        // The current item starts coming up only once every other hand item is idle. In a vehicle
        // current is null, so all of them go down.
        const bool othersIdle = std::all_of(m_hand.begin(), m_hand.end(), [&](CHunterItem* item) {
            return item == current || item->IsIdle();
        });
        if (othersIdle && !current->IsUseRampFull())
            current->StartUseRamp();
    }
    for (CHunterItem* item : m_hand) item->Update();
    // The items that are never in hand keep going too: a holder standing in the
    // world, a scope on its weapon.
    for (const auto& item : m_items)
        if (std::find(m_hand.begin(), m_hand.end(), item.get()) == m_hand.end())
            item->Update();
}

// An item that is no longer in hand leaves it: it aims out first, and once its aim
// is down it is put away, which lets the next item come up.
void CHunterInventory::PutAwayOthers(const CHunterItem* kept) {
    for (CHunterItem* item : m_hand) {
        // Items in use are skipped, so a shot or use in progress finishes.
        if (item == kept || item->IsIdle() || item->IsInUse())
            continue;
        if (item->GetAimAmount() > 0.0f || item->IsAimingIn())
            item->AimOut();
        else
            item->EndAim();
    }
}

int CHunterInventory::CanUseItem(const CHunterItem* item) const {
    if (!item || !MayUseItems() || !item->IsIdle())
        return 0;
    return 1;
}

int CHunterInventory::MayUseItems() const {
    // Only a vehicle seat blocks items; a blind does not.
    return m_seat.IsInVehicle() ? 0 : 1;
}

bool CHunterInventory::ShallowEnoughToGetOff(const vec3& place) const {
    return m_motion.WaterDepthAt(place) < kGetOffWater;
}

int CHunterInventory::IsUpInHands(int32_t hand) const {
    // A hand item counts as up once its ramp is full. While ramping, it counts only if it is
    // current and its profile aims while holding.
    const CHunterItem* item = GetHandItem(hand);
    if (!item || item->IsIdle() || !MayUseItems())
        return 0;
    if (item->IsUseRampFull())
        return 1;
    return hand == m_current ? ProfileBool(item, CItemResource::kAimWhileHolding) : 0;
}

int CHunterInventory::HandsFreeOfShots() const {
    // A use posted this frame counts before the item itself reports being in use.
    if (m_usedThisFrame)
        return 0;
    for (const CHunterItem* item : m_hand)
        if (item->IsInUse() || item->HasShotInFlight())
            return 0;
    return 1;
}

// ---- the context action

void CHunterInventory::ScanActions(int now) {
    // Without `now` the scan waits out the countdown by frame time, then restarts the countdown.
    if (!now) {
        if (m_scanCountdown > 0.0f) {
            m_scanCountdown -= HunterFrameTime();
            return;
        }
        m_scanCountdown = kScanInterval;
    }
    // The offer is cleared on every scan, and also when there is no body.
    m_action = kNoAction;
    m_actionTarget = CObjectRef();
    CHunterItem* holder = m_seat.GetHolder();
    CFPSBody* body = m_self.Body();
    if (!body)
        return;
    // In a blind or other non-vehicle holder, leaving is the only offer.
    if (holder && holder->GetType(2) != kItemVehicle) {
        m_action = kLeaveConcealment;
        return;
    }
    if (holder) {
        // From a vehicle the only offer is leaving, and only when slow and in shallow water.
        if (SlowEnoughToGetOff(body->GetSpeed()) && ShallowEnoughToGetOff(body->GetPosition()))
            m_action = kLeaveVehicle;
        return;
    }
    // A trophy wins over holders, and an attached hunter gets no holder offer.
    if (ScanTrophies() || m_motion.IsAttached())
        return;
    const vec3 position = body->GetPosition();
    auto near = [&](const CHunterItem* item) {
        return item && Vec3DistanceSquared(item->GetPosition(), position) < kActionReachSquared;
    };
    if (CHunterItem* vehicle = FindVehicleItem();
        near(vehicle) && !vehicle->IsOccupied() && HandsFreeOfShots()) {
        m_action = kEnterVehicle;
        return;
    }
    if (CHunterItem* blind = FindBlindItem(); near(blind) && blind->IsPlaced() && blind->CanEnter())
        m_action = kEnterConcealment;
}

// A dead animal this hunter shot, near enough to take: the first in the kill list.
// References of agents that are gone, or are not animals, leave the list.
bool CHunterInventory::ScanTrophies() {
    CHunterHost* host = GetHunterHost();
    CFPSBody* body = m_self.Body();
    // No trophy is offered while he carries an infraction or a cheat was used.
    if (!host || !body || m_bag.GetInfraction() != CHunterBag::kNotIllegal || host->IsCheatUsed())
        return false;
    std::vector<CObjectRef>& kills = m_bag.KillList();
    // i advances only past kept entries; erasing keeps the list's order.
    for (size_t i = 0; i < kills.size();) {
        CAgent* agent = host->FindAgent(kills[i]);
        CHuntedAnimal* animal = AsHuntedAnimal(agent);
        if (!animal) {
            kills.erase(kills.begin() + static_cast<long>(i));
            continue;
        }
        const auto* movable = dynamic_cast<CMovableAgent*>(agent);
        const CFPSBody* animalBody = movable ? movable->GetBody() : nullptr;
        if (animal->GetLifeStatus() == CHuntedAnimal::kDead && animal->IsPresent() &&
            animal->GetKiller() == m_self.Ref() && animal->IsCounted() && animalBody &&
            Vec3DistanceSquared(animalBody->GetPosition(), body->GetPosition()) <
                kActionReachSquared) {
            m_action = kGetTrophy;
            m_actionTarget = kills[i];
            return true;
        }
        ++i;
    }
    return false;
}

int CHunterInventory::DoAction(int32_t action, const CObjectRef& target) {
    CFPSBody* body = m_self.Body();
    // Without a body the posted place is the zero vector.
    const vec3 position = body ? body->GetPosition() : vec3();
    CHunterHost* host = GetHunterHost();
    switch (action) {
        case kGetTrophy:
            // The claim goes out even for an animal gone by now, with the reference
            // 0 in its place, which is no kill of his: no copy takes anything.
            m_messages.PostTarget(EventStatusRecord::kTrophyTaken,
                                  host && host->FindAgent(target) ? target : CObjectRef(0, 0));
            return 1;
        case kEnterVehicle:
            // The scan offered the ride while his hands were free; a shot started
            // since goes on (getting on would put the weapon away mid-shot).
            if (!HandsFreeOfShots())
                return 0;
            EnterVehicle(FindVehicleItem());
            return 1;
        case kLeaveVehicle:
            // Leaving only posts the record here; entering, below, changes the seat at once.
            m_messages.PostPosition(EventStatusRecord::kLeaveVehicle, position);
            return 1;
        case kEnterConcealment:
            EnterBlind(FindBlindItem());
            return 1;
        case kLeaveConcealment:
            m_messages.PostPosition(EventStatusRecord::kLeaveConcealment, position);
            return 1;
        default:
            return 0;
    }
}

// ---- holders

CHunterItem* CHunterInventory::FindVehicleItem() const {
    // Takes the first vehicle in item order.
    for (const auto& item : m_items)
        if (item->GetType(2) == kItemVehicle)
            return item.get();
    return nullptr;
}

CHunterItem* CHunterInventory::FindBlindItem() const {
    for (const auto& item : m_items)
        if (item->GetType(2) == kItemBlind)
            return item.get();
    return nullptr;
}

void CHunterInventory::EnterVehicle(CHunterItem* vehicle) {
    // Refused while he already sits in any holder.
    if (!vehicle || m_seat.GetHolder())
        return;
    const int32_t inHand = m_current;
    // The holder is set before Enter and cleared again if Enter fails, so a refused entry leaves
    // him on foot.
    m_seat.SetHolder(vehicle);
    if (!vehicle->Enter()) {
        m_seat.SetHolder(nullptr);
        return;
    }
    // The hand item is kept only on success; nothing is in hand while riding.
    m_heldBeforeHolder = inHand;
    m_current = -1;
    m_seat.SetHoldFlag(0);
    if (CFPSBody* body = m_self.Body())
        body->ResetVelocity();
    ScanSoonAfterSeatChange();
}

void CHunterInventory::LeaveVehicle(const vec3& position) {
    CHunterItem* holder = m_seat.GetHolder();
    if (!holder || holder->GetType(2) != kItemVehicle)
        return;
    // Read before Leave, so the camera state is popped only for a drivable vehicle.
    const bool drivable = holder->IsDrivable() != 0;
    holder->Leave(position);
    m_seat.SetHolder(nullptr);
    if (drivable)
        m_camera.PopState4();
    // Only the local hunter takes back what he held; SetCurrentIndex ignores an index no longer
    // valid.
    if (m_self.IsLocal()) {
        SetCurrentIndex(m_heldBeforeHolder);
        if (CHunterItem* item = GetCurrentItem())
            item->StartUseRamp();
    }
    m_heldBeforeHolder = -1;
    ScanSoonAfterSeatChange();
}

void CHunterInventory::EnterBlind(CHunterItem* blind) {
    if (!blind || m_seat.GetHolder())
        return;
    m_seat.SetHolder(blind);
    if (!blind->Enter()) {
        m_seat.SetHolder(nullptr);
        return;
    }
    m_seat.SetHoldFlag(0);
    if (CFPSBody* body = m_self.Body())
        body->ResetVelocity();
    ScanSoonAfterSeatChange();
}

int CHunterInventory::LeaveHolder(const vec3& position) {
    CHunterItem* holder = m_seat.GetHolder();
    // Leaves only non-vehicle holders. The result says whether he has a blind, even if he sat in
    // nothing.
    if (holder && holder->GetType(2) != kItemVehicle) {
        holder->Leave(position);
        m_seat.SetHolder(nullptr);
        ScanSoonAfterSeatChange();
    }
    return FindBlindItem() ? 1 : 0;
}

void CHunterInventory::EnterAvailableVehicle() {
    EnterVehicle(FindVehicleItem());
}

void CHunterInventory::LeaveAvailableVehicle() {
    // Leaves at the body's place at once and posts the record so the other peers follow.
    if (!FindVehicleItem() || !m_seat.IsInVehicle())
        return;
    CFPSBody* body = m_self.Body();
    const vec3 position = body ? body->GetPosition() : vec3();
    LeaveVehicle(position);
    m_messages.PostPosition(EventStatusRecord::kLeaveVehicle, position);
}
