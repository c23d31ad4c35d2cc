/*
 * Puts together the garage of the menu scene and wires its page. The showroom stage comes first,
 * then the camera is aimed at it, and the vehicles are instantiated, parked and measured while
 * everything is still active. The selector is filled on a deactivated menu object, so it wakes
 * with its cars and widgets in place. Button clicks then work through handles to the selector, the
 * pages and the showroom. Page and showroom are hidden at the end, which is the state the title
 * menu expects.
 */
#include "content/scenes/Garage.h"

#include <memory>
#include <string>
#include <string_view>

#include "camera/CameraRotate.h"
#include "content/pages/ButtonOperation.h"
#include "content/pages/MenuPages.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/PoliceLivery.h"
#include "content/vehicles/VehicleModel.h"
#include "core/MenuLogic.h"
#include "menus/CarInfo.h"
#include "menus/CarSelector.h"
#include "menus/DisplayMilesDriven.h"
#include "menus/ShowMoney.h"
#include "menus/UpdateMoneyLabel.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/vehicle/CarAudio.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelVisual.h"

namespace tr {
namespace {

/// What the garage asks for each vehicle of the catalogue, beyond the money and miles the
/// vehicle list already gives: the police price, the ratings (0…1) and the adverts that open it.
struct GarageListing {
    // Has to equal the key of the vehicle entry exactly; an entry without a match keeps the
    // default prices and ratings and logs a warning.
    std::string_view key;
    // Separate from the vehicle's own price, which comes from the vehicle list.
    int policePrice;
    float speed;
    float handling;
    float offroad;
    /// Rewarded adverts that open the vehicle; 0: not by adverts.
    int adverts;
};

// Looked up by key, so the order here is free. For example, Bike_DuneRunner with 3 adverts becomes
// openable by reward with a count of 3, while Bike_StreetHornet with 0 does not.
constexpr GarageListing kListings[] = {
    {"Bike_StreetHornet", 1000, 0.55f, 0.75f, 0.35f, 0}, {"Bike_DuneRunner", 8000, 0.50f, 0.60f, 0.95f, 3},
    {"Bike_TorusGT", 20000, 0.80f, 0.50f, 0.25f, 0},     {"Car_MetroCoupe", 12000, 0.60f, 0.55f, 0.20f, 5},
    {"Car_VortexHyper", 50000, 1.00f, 0.80f, 0.05f, 0},
};

/// The turntable's top, metres above the showroom floor.
constexpr float kTurntableTop = 0.12f;
/// Where the camera starts relative to the turntable's centre (it orbits from here).
const Vector3 kCameraOffset{5.6f, 2.7f, 7.2f};
/// The vehicles stand turned three quarters towards the camera.
constexpr float kVehicleHeading = 75.0f;

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown key.
// Callers have to check it.
const GarageListing* ListingOf(std::string_view key) {
    for (const GarageListing& listing : kListings) {
        if (listing.key == key) return &listing;
    }
    return nullptr;
}

/// Floor, turntable and the showroom light; returns the turntable, which the vehicles stand on.
SceneObject& BuildStage(Scene& scene, SceneObject& showroom) {
    // All stage parts are children of the showroom, so switching that one object shows or hides
    // them together.
    SceneObject& floor = scene.Create("Floor", &showroom.GetTransform());
    floor.AddComponent<MeshRenderer>(Primitives::Plane(60.0f, 60.0f, 2),
                                     Material::Create("ShowroomFloor", {0.10f, 0.11f, 0.13f}));
    SceneObject& table = scene.Create("Turntable", &showroom.GetTransform());
    // Raised by half its height of 0.12, the cylinder reaches from the floor at 0 up to 0.12, the
    // height the vehicles are set down on.
    table.GetTransform().SetLocalPosition({0.0f, kTurntableTop * 0.5f, 0.0f});
    table.AddComponent<MeshRenderer>(Primitives::Cylinder(2.9f, kTurntableTop, 48),
                                     Material::Create("Turntable", {0.32f, 0.33f, 0.36f}));
    SceneObject& rim = scene.Create("Turntable Rim", &showroom.GetTransform());
    rim.GetTransform().SetLocalPosition({0.0f, kTurntableTop * 0.5f, 0.0f});
    // The rim is 0.15 m wider than the table but only 0.096 m high round the same centre. Its top
    // therefore lies at 0.108, 0.012 below the table's, so the two faces don't coincide and
    // flicker and the rim shows as a ring.
    rim.AddComponent<MeshRenderer>(Primitives::Cylinder(3.05f, kTurntableTop * 0.8f, 48),
                                   Material::Create("TurntableRim", {0.85f, 0.65f, 0.10f}));
    SceneObject& sun = scene.Create("Showroom Light", &showroom.GetTransform());
    sun.GetTransform().SetRotation(Quaternion::Euler(50.0f, -35.0f, 0.0f));
    sun.AddComponent<DirectionalLight>().color = {1.0f, 0.97f, 0.92f, 1.0f};
    // The table is returned as the parent for the vehicles and for the camera's target.
    return table;
}

/// The lowest point of what `root` draws, metres (world).
float LowestPoint(SceneObject& root) {
    // Used only when nothing is drawn: a root without visible meshes counts as low as its own
    // origin.
    float lowest = root.GetTransform().Position().y;
    bool first = true;
    for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
        // Hidden parts must not count, or the vehicle would be lifted to suit something nobody
        // sees. It also means that the root has to be active when it is measured.
        if (!renderer->IsActiveAndEnabled() || !renderer->GetMesh()) continue;
        const Bounds bounds = renderer->WorldBounds();
        const float bottom = bounds.center.y - bounds.extents.y;
        // The first mesh replaces the origin's height even when it lies higher. With the origin at
        // 0 and the lowest mesh bottom at 0.3 the result is 0.3, not 0.
        if (first || bottom < lowest) lowest = bottom;
        first = false;
    }
    return lowest;
}

/// A vehicle on show stands still: its body is held, its engine is silent and its wheels stay
/// where they were built.
void ParkForShow(SceneObject& root) {
    // Each part is optional, so a vehicle without a body, audio or controller passes through
    // unchanged. A held body doesn't fall or get pushed, which keeps the height that is set after
    // parking.
    if (Rigidbody* body = root.GetComponent<Rigidbody>()) {
        body->SetKinematic(true);
        body->SetInterpolate(false);
    }
    if (CarAudio* audio = root.GetComponent<CarAudio>()) audio->SetEnabled(false);
    if (CarController* car = root.GetComponent<CarController>()) car->SetEnabled(false);
    // The argument includes wheels on inactive children, so that none starts moving when its part
    // is shown later.
    for (WheelVisual* wheel : root.GetComponentsInChildren<WheelVisual>(true))
        wheel->SetEnabled(false);
}

/// The garage values of one vehicle, and its two looks taken from its police livery.
CarInfo& AddCarInfo(SceneObject& root, const PlayerVehicleEntry& entry, bool first) {
    // Values come from three sources: the vehicle list gives name, price and miles, the listing
    // gives police price, ratings and adverts, and the livery gives the materials. The last two
    // may be missing, and their fields then keep the defaults.
    CarInfo& info = root.AddComponent<CarInfo>();
    info.carName = entry.key;
    info.displayName = entry.name;
    info.price = entry.moneyToUnlock;
    // Zero miles means that the vehicle can't be opened by driving. The next line drops any
    // fraction, so 2500.7 miles would be asked for as 2500.
    info.canUnlockByMiles = entry.milesToUnlock > 0.0f;
    info.needsMeleToUnlock = static_cast<int>(entry.milesToUnlock);
    // The first vehicle is everyone's from the start.
    info.unlocked = first;
    if (const GarageListing* listing = ListingOf(entry.key)) {
        info.policePrice = listing->policePrice;
        info.speed = listing->speed;
        info.handling = listing->handling;
        info.offroad = listing->offroad;
        // Derived from the count, so the flag and the number of adverts can't disagree.
        info.canUnlockByReward = listing->adverts > 0;
        info.rewardCount = listing->adverts;
    } else {
        Log::Warning("Garage has no listing for vehicle '" + entry.key + "'");
    }
    // Read from the built vehicle, so this works only after the recipe has been instantiated.
    if (const PoliceLivery* livery = root.GetComponent<PoliceLivery>()) {
        // The livery may point at no model; the renderer is then null while the materials are
        // still taken over.
        const VehicleModel* model = livery->body.Get();
        info.body = model ? model->Renderer() : nullptr;
        info.materialNumber = livery->materialNumber;
        info.standartMat = VehicleModel::ToRenderMaterial(livery->standartMat);
        info.policeVersion = VehicleModel::ToRenderMaterial(livery->policeMaterial);
        info.buggati = livery->buggati;
        info.buggatiExtraMat = VehicleModel::ToRenderMaterial(livery->buggatiExtraMat);
        info.siren = livery->siren;
    }
    return info;
}

/// Every player vehicle on the turntable, in the vehicle list's order, the first one shown.
void AddVehicles(SceneObject& turntable, CarSelector& selector) {
    const Quaternion heading = Quaternion::Euler(0.0f, kVehicleHeading, 0.0f);
    const std::vector<PlayerVehicleEntry> entries = PlayerVehicleCatalog::Build(nullptr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PlayerVehicleEntry& entry = entries[i];
        // Placed at the world origin first, so the height measured below is the vehicle's lowest
        // point relative to its own origin.
        SceneObject& root = Instantiate(entry.recipe, Vector3::Zero(), heading, &turntable.GetTransform());
        // note: the garage's vehicle objects carry the vehicle list's keys, so what is opened here
        // is usable in the game.
        root.SetName(entry.key);
        ParkForShow(root);
        // Moves the lowest drawn point onto the table top. If the wheels reach down to -0.35, the
        // lift is 0.12 + 0.35 = 0.47. The measurement has to stay before the deactivation below,
        // because inactive renderers are skipped.
        const float lift = kTurntableTop - LowestPoint(root);
        // This is a world position; as a local one it would add the turntable's own height of
        // 0.06.
        root.GetTransform().SetPosition({0.0f, lift, 0.0f});
        AddCarInfo(root, entry, i == 0);
        // Only the first vehicle stays visible, the same one that is marked as unlocked.
        root.SetActive(i == 0);
        // The selector's list keeps the order of the vehicle list, so an index means the same
        // vehicle in both.
        selector.cars.emplace_back(&root);
    }
}

// Each click closure holds handles instead of references, so a click after the selector or a page
// has been destroyed does nothing. The page objects themselves must exist at the time of binding.
void BindGarageButtons(const MenuPageSet& pages, CarSelector& selector, SceneObject& showroom) {
    const GaragePage& garage = pages.garage;
    const Handle<CarSelector> self(&selector);
    // Turns a CarSelector method without arguments into a click action. The inner closure copies
    // the handle and the method pointer, so it stays valid after this function has returned.
    auto call = [self](void (CarSelector::*operation)()) {
        return [self, operation] {
            if (CarSelector* live = self.Get()) (live->*operation)();
        };
    };
    // Opening and closing the garage swaps it with the title menu and its backdrop.
    auto show = [self, garage = Handle<Panel>(garage.page), title = Handle<Panel>(pages.menu.page),
                 backdrop = Handle<Panel>(pages.background.page),
                 room = Handle<SceneObject>(&showroom)](bool open) {
        // Every target is checked separately, so one that is gone doesn't stop the others from
        // switching. The garage and the showroom take the value of open, the title menu and its
        // backdrop the opposite.
        if (garage) garage->GetObject().SetActive(open);
        if (room) room->SetActive(open);
        if (backdrop) backdrop->GetObject().SetActive(!open);
        if (title) title->GetObject().SetActive(!open);
        // Comes last, so the selector checks the shown vehicle once the page and the showroom are
        // active.
        if (open && self) self->CheckCarOpen();
    };
    ButtonOperation::Bind(pages.menu.garage, "Page.Show(garageScreen)", [show] { show(true); });
    ButtonOperation::Bind(garage.back, "Page.Show(menuScreen)", [show] { show(false); });
    ButtonOperation::Bind(garage.drive, "MenuLogic.OpenMapSelector", [show] {
        // The garage is closed first, which brings back the title menu and hides the showroom
        // before the map selector opens.
        show(false);
        if (MenuLogic* menu = MenuLogic::Instance.Get()) menu->OpenMapSelector();
    });
    // The direction is an argument, so these two can't use the helper for methods without
    // arguments: false steps back, true steps forward.
    ButtonOperation::Bind(garage.previous, "CarSelector.MoveCar(false)", [self] {
        if (CarSelector* live = self.Get()) live->MoveCar(false);
    });
    ButtonOperation::Bind(garage.next, "CarSelector.MoveCar(true)", [self] {
        if (CarSelector* live = self.Get()) live->MoveCar(true);
    });
    ButtonOperation::Bind(garage.buy, "CarSelector.UnlockCar", call(&CarSelector::UnlockCar));
    ButtonOperation::Bind(garage.buyPolice, "CarSelector.UnlockPoliceVersion",
                          call(&CarSelector::UnlockPoliceVersion));
    ButtonOperation::Bind(garage.selectPolice, "CarSelector.PressSelectPolice",
                          call(&CarSelector::PressSelectPolice));
    ButtonOperation::Bind(garage.watchReward, "MenuLogic.PressShowReward(true)", [] {
        // The menu logic is looked up at the click, so no pointer to it is kept in the button.
        if (MenuLogic* menu = MenuLogic::Instance.Get()) menu->PressShowReward(true);
    });
}

/// The garage's money label and the scene's money-label updater.
void AddMoneyLabels(Scene& scene, const GaragePage& garage) {
    ShowMoney& money = garage.moneyLabel->GetObject().AddComponent<ShowMoney>();
    money.label = garage.moneyLabel;
    // The updater has no parent, so closing the garage page or the showroom doesn't deactivate it.
    // It is given exactly the one label added above.
    SceneObject& object = scene.Create("UpdateMoneyLabel");
    object.AddComponent<UpdateMoneyLabel>().moneyLabels = {&money};
    garage.milesDrivenLabel->GetObject().AddComponent<DisplayMilesDriven>();
}

/// The menu camera orbits the turntable's centre.
void AimCamera(Camera& camera, SceneObject& turntable) {
    // The orbit target is a child of the turntable, 0.7 m above the middle of its height, so the
    // camera looks at a vehicle's body rather than at the table.
    SceneObject& centre = turntable.GetScene().Create("Showroom Centre", &turntable.GetTransform());
    centre.GetTransform().SetLocalPosition({0.0f, 0.7f, 0.0f});
    Transform& eye = camera.GetObject().GetTransform();
    // The turntable's centre is at 0.06, which puts the target at 0.76 and the camera at (5.6,
    // 3.46, 7.2), about 9.5 m away. Position comes before LookAt, since the direction depends on
    // it.
    eye.SetPosition(centre.GetTransform().Position() + kCameraOffset);
    eye.LookAt(centre.GetTransform().Position());
    camera.fieldOfView = 40.0f;
    camera.GetObject().AddComponent<CameraRotate>().target = &centre;
}

}  // namespace

// Expects the pages and the menu logic to be built already, because it stores pointers to their
// widgets and adds the selector to the menu's object.
void AddGarage(Scene& scene, const MenuPageSet& pages, MenuLogic& menu, Camera& camera) {
    RenderSettings& look = RenderSettings::Current();
    // The settings are shared, so they are reset to the defaults first; otherwise values set for
    // another scene would remain in the showroom.
    look = RenderSettings{};
    look.ambientColor = {0.46f, 0.47f, 0.52f, 1.0f};
    SceneObject& showroom = scene.Create(kShowroomName);
    SceneObject& turntable = BuildStage(scene, showroom);
    AimCamera(camera, turntable);

    SceneObject& menuObject = menu.GetObject();
    // The earlier state is remembered and restored, so a menu object that was inactive on entry
    // isn't switched on by this function.
    const bool wasActive = menuObject.ActiveSelf();
    menuObject.SetActive(false);
    CarSelector& selector = menuObject.AddComponent<CarSelector>();
    AddVehicles(turntable, selector);
    const GaragePage& garage = pages.garage;
    selector.driveBtn = garage.drive.button;
    selector.lockPanel = garage.lockPanel;
    selector.watchRewardBtn = garage.watchReward.object;
    selector.buyPoliceBtn = garage.buyPolice.object;
    selector.selectPoliceBtn = garage.selectPolice.object;
    // The rating bars are matched by position: 0 is speed, 1 handling and 2 offroad.
    selector.speedImg = garage.ratingBars[0];
    selector.handImg = garage.ratingBars[1];
    selector.offImg = garage.ratingBars[2];
    selector.priceLabel = garage.priceLabel;
    selector.rewardLabel = garage.rewardLabel;
    // The police price is written on the caption of its own buy button, not on a separate label.
    selector.policePriceLabel = garage.buyPolice.caption;
    selector.milesLabel = garage.milesLabel;
    selector.nameLabel = garage.nameLabel;
    menuObject.SetActive(wasActive);

    AddMoneyLabels(scene, garage);
    BindGarageButtons(pages, selector, showroom);
    // Hiding comes after all building, since the vehicles can be measured only while the showroom
    // is active. Both are switched off together, matching what the Back button leaves behind.
    garage.page->GetObject().SetActive(false);
    showroom.SetActive(false);
}

}  // namespace tr
