#pragma once
// The engine's start-up registrations, run once by the engine start-up
// after it has read its ini file.

#include "KavemApi.h"

// The station's shared defaults and the registries the engine's services
// meet through: among them the main-thread call handler of RunOnMainThread.
KAVEM_API void InitEngineRegistries();

// The loaders of the engine's device and document types: among them the
// photo devices and their "Photo" sections of the driver file.
KAVEM_API void RegisterEngineLoaders();

// The price settings of the price panels: the diamond and the crystal
// price list names from "PRICE.INI" (the data folder first, then beside
// the program), and the first diamond price list made current.
KAVEM_API void LoadPriceSettings();

// The station's start-up hooks, run by the engine start-up in this order,
// and its shut-down hook.
//
// The panel-position table, the kind bitmaps and the price settings
// (LoadPriceSettings).
KAVEM_API void InitStationGlobals();
// The registries of InitEngineRegistries, then the starting folder from
// "StartingFolder" under the station's registry root.
KAVEM_API void InitStationTransforms();
// RegisterEngineLoaders, then the types registered here without factory.
KAVEM_API void RegisterAllObjectTypes();
// Saves the starting folder (an unset one removes the value) and stops the
// engine device.
KAVEM_API void ShutdownStationGlobals();

// The station's registry root under the local machine: the one set by
// SetRegistryRoot, else the station's own key.
KAVEM_API const char* StationRegistryRoot();
