#pragma once
// Engine start-up and shut-down.
//
// Loading the engine library runs StartEngine on the loading thread (the
// library's entry file), after the library's static objects: the runtime
// is prepared, "System\Project.ini" beside the program is read, the
// engine's services are registered, the desktop is set up and the start
// batch runs through the console. The main loop first turns when the host
// calls Kavem::MessageLoop::runOnce. Unloading the library stops the
// loop and the worker threads (EndEngineWork) before the static objects go.

#include "KavemApi.h"

#include <cstdint>
#include <string>

enum : int {
    // Text values of the ini file are scanned into buffers of this size; a
    // longer value leaves its key's default.
    STARTUP_VALUE_SIZE = 320,
    // Full names of the start-up files fit into this many bytes.
    STARTUP_PATH_SIZE = 1024,
    DEFAULT_PROCESSOR_SPEED = 167,
};

// The start-up settings, read once. Names are full (made so beside the
// program); an empty name is one that could not be made full.
struct STARTUP_SETTINGS {
    uint32_t startTime = 0;  // tick stamp when StartEngine began
    int processorSpeed = DEFAULT_PROCESSOR_SPEED;  // MHz, before GetCpuSpeed
    std::string startBatch;      // "VitrelStart=", default "WinVitrel.bat"
    std::string cuttingFolder;   // "CuttingFolder=", default "Cuttings"
    bool internalCuttings = true;    // "InternalCuttings=" 0 switches them off
    bool mainBarAtBottom = false;    // "StatusBar=" Bottom (any case)
    std::string systemSettingsFile;  // "SystemSettings=", none by default
    std::string projectListFile;     // "ProjectList=", none by default
};

// The defaults: start batch "WinVitrel.bat" and cuttings folder
// "Cuttings" beside the program, built-in cuttings on, main bar at the top,
// 167 MHz, no settings file and no project list.
KAVEM_API STARTUP_SETTINGS DefaultStartupSettings();

// Reads the key block of the ini file (a stored name) and applies its keys
// to settings in this order: "VitrelStart=", "SystemSettings=",
// "ProjectList=" (the settings file and the project list are loaded at
// once), "CPU=", "StatusBar=", "CuttingFolder=", "InternalCuttings=". A
// key counts only when its value scans to exactly one value. A file that
// is missing, whose first logical line is not "BeginData" or that lacks
// "EndData" changes nothing. 1 when the block was read, else 0.
KAVEM_API int ReadProjectIni(const char* path, STARTUP_SETTINGS* settings);

// The settings of the last StartEngine (the defaults before it).
KAVEM_API const STARTUP_SETTINGS& GetStartupSettings();

// The start-up sequence. An engine error thrown by one of its steps is
// reported on the terminal (and in the log while logging is on) and the
// next step runs. Answers 1.
KAVEM_API int StartEngine();
// What the start-up runs once the desktop is painted and has its mouse:
// the workspace bar of the panel toolkit (null: nothing).
KAVEM_API void SetWorkspaceBarMaker(void (*make)());

// One step of the start-up: routine runs; an engine error it throws is
// reported as StartEngine reports it. True when it ran without one.
KAVEM_API bool RunStartupStep(void (*routine)(STARTUP_SETTINGS& settings), STARTUP_SETTINGS& settings);

// For a host that ends the engine before unloading it: the manual-tools
// worker ends, printing goes nowhere, the open project is cleared (its
// objects deleted), the items of
// every desktop window are closed, the screen is
// released when the engine has had a surface, and EndEngineWork runs.
KAVEM_API void ShutdownEngine();

// Ends the manual-tools worker while its calls to the main thread are
// still served, stops the main loop for good, then every worker thread of
// the engine (waiting for running tasks). Only the first call does
// anything.
KAVEM_API void EndEngineWork();
