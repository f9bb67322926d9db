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
