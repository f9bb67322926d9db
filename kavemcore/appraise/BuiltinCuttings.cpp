/*
 * Fills the cutting registry at engine start and keeps the shown stored diamonds in step with the
 * chosen appraiser. RegisterBuiltinCuttings makes the built-in appraiser, adds the cuttings
 * through small helpers that delete a refused model, and then listens for the appraiser-change
 * event. Each such event runs RefreshShownCuttings over the whole registry.
 */
#include "appraise/BuiltinCuttings.h"

#include "Diamond/BaguetteCut.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/ElongatedBrilliants.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/HeartCut.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/OctagonBrilliants.h"
#include "Diamond/PrinceCut.h"
#include "Diamond/Princess3sCut.h"
#include "Diamond/RadiantCut.h"
#include "Diamond/CuttingLists.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "GeometryModels/BrilliantCut.h"
#include "mainlib/StationRoot.h"
#include "appraise/TextAppraiser.h"
#include "document/DiamondStorage.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/Registry.h"
#include "mainlib/Events.h"

#include <cstdint>
#include <memory>

namespace {

constexpr int kLocalMachine = 1;
constexpr int kRead = 1;

// True when the station's "Old Brilliant Cut" value exists and is 1.
bool OldBrilliantChosen()
{
    // A missing registry root, key or value all lead to false, and so to the newer Brilliant.
    const char* root = GetRegistryRoot();
    if (!root) {
        return false;
    }
    Registry* registry = MakeRegistry();
    if (!registry) {
        return false;
    }
    uint32_t value = 0;
    // The order matters: the value is read only after the key has opened, and compared only after
    // it was read.
    const bool chosen = registry->open(kLocalMachine, root, kRead) && registry->readDword(&value, "Old Brilliant Cut") &&
                        value == 1;
    registry->close();
    FreeRegistry(registry);
    return chosen;
}

void OnAppraiserChanged(void*, void*)
{
    RefreshShownCuttings();
}

// Only its address is used, as the key under which the listener is added.
int gHandlerKey;

// The model and its mirror; a refused model is deleted.
void RegisterMirrored(DIAMOND_PRICE* model)
{
    std::unique_ptr<DIAMOND_PRICE> owned(model);
    // The pointer stays owned here until the registry accepts the model; releasing it earlier
    // would leak a refused one.
    if (RegisterCuttingWithMirror(model)) {
        owned.release();
    }
}

// The model alone; a refused model is deleted.
void RegisterOwned(DIAMOND_PRICE* model)
{
    std::unique_ptr<DIAMOND_PRICE> owned(model);
    if (RegisterBuiltinCutting(model)) {
        owned.release();
    }
}

// With its girdle ratio set, then its mirror.
void RegisterElongated(DIAMOND_PRICE* model, double girdleRatio)
{
    // Set before registration, so that the model already has its proportions when its mirror is
    // registered with it.
    model->setValueById(BRILLIANT_ID_GIRDLE_RATIO, &girdleRatio);
    RegisterMirrored(model);
}

}  // namespace

DIAMOND_PRICE* RegisterImportedCuttingPlaceholder()
{
    auto* stone = new USERDIAMOND();
    stone->setCuttingName("__Imported");
    std::unique_ptr<IMPORTED_CUT> model(WrapAsImportedCut(stone));
    // The registry gets a plain pointer while model still owns the cut; ownership is given up only
    // on a non-null answer.
    DIAMOND_PRICE* registered = RegisterCutting(model.get(), "__Import", "__Imported cutting", nullptr, CUTTING_ALIAS);
    if (registered) {
        model.release();
    }
    return registered;
}

void RefreshShownCuttings()
{
    for (int i = 0; i < CuttingRegistrySize(); ++i) {
        CUTTING_REGISTRATION* entry = CuttingRegistryEntry(i);
        const CUTTING_REGISTRATION* resolved = ResolveCuttingEntry(entry);
        // Entries with no shown diamond have nothing to update, and those whose resolved entry has
        // no stored diamond have nothing to copy from.
        if (!entry->shown || !resolved->storage) {
            continue;
        }
        // Copies into the existing object instead of replacing it, so pointers to the shown
        // diamond stay valid.
        resolved->storage->copyTo(*entry->shown);
        entry->shown->setName(resolved->storage->getName());
    }
}

void RegisterBuiltinCuttings(bool internalCuttings)
{
    // Made even when internalCuttings is false.
    MakeBuiltInAppraiser();
    const bool oldBrilliant = OldBrilliantChosen();
    if (internalCuttings) {
        if (oldBrilliant) {
            RegisterOwned(new BRILLIANT_CUT());
        } else {
            RegisterOwned(new BRILLIANT_CUT2());
            // The older class stays reachable as an alias beside the new one, so its kind and GUID
            // can still be resolved.
            RegisterCuttingAlias(new BRILLIANT_CUT(), BRILLIANT_KIND, BrilliantCuttingGuid);
        }
        RegisterElongated(new OVAL_CUT(), 1.5);
        RegisterElongated(new PEAR_CUT(), 1.6);
        RegisterElongated(new MARQUISE_CUT(), 2.0);
        RegisterOwned(new HEART_CUT());
        RegisterCuttingAlias(new HEART_CUT(), 267, HeartAliasGuid);
        RegisterMirrored(new EMERALD_CUT());
        RegisterMirrored(new SQUARE_EMERALD_CUT());
        RegisterMirrored(new BAGUETTE_CUT());
        RegisterMirrored(new SQUARE_BAGET_CUT());
        RegisterMirrored(new RADIANT_CUT());
        RegisterMirrored(new SQUARE_RADIANT_CUT());
        RegisterOwned(new PRINCE_CUT());
        RegisterCuttingAlias(new PRINCE_CUT(), 263, PrinceAliasGuid);
        RegisterOwned(new PRINCESS_3S_CUT());
        RegisterMirrored(new FLANDERS_CUT());
        RegisterMirrored(new HAPPY8_CUT());
        RegisterImportedCuttingPlaceholder();
    }
    AddEventListener(EVENT_APPRAISER_CHANGED, &gHandlerKey, &OnAppraiserChanged);
    // Lists that already exist are kept; the defaults only fill an empty set.
    if (CuttingLists().empty()) {
        ResetCuttingLists();
    }
}
