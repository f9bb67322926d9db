#pragma once
// Panels registered by kind: a type code, a name and the factory that
// shows the open panel of the kind or makes one. One registry for the
// whole engine.
//
// The engine system: the engine device the station's driver installed
// (Device/EngineDevice.h) and its values.

#include "KavemApi.h"

typedef void* (*PANEL_KIND_FACTORY)();

// Stores the factory under the type code, replacing an earlier one; a null
// factory removes the kind. name is the caller's text, not copied.
KAVEM_API void RegisterPanelKind(int type, const char* name, PANEL_KIND_FACTORY factory);
// The factory's answer (the panel shown); null for a kind not registered.
KAVEM_API void* OpenPanelKind(int type);
// The registered name; null for a kind not registered.
KAVEM_API const char* PanelKindName(int type);

// The engine system (an ENGINE_SYSTEM) with a reference held; null while
// no engine device is loaded. Each non-null answer is given back with ReleaseEngineSystem.
KAVEM_API void* AcquireEngineSystem();
KAVEM_API void ReleaseEngineSystem(void* system);
// The system's value object (values set by id and kind); null for null.
KAVEM_API void* EngineAsValueObject(void* system);
