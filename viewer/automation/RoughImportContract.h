#pragma once
// The faces of a rough import from another program's file: the root's
// rough-import object, which installs new rough geometry in the open
// model, and the file reader a plug-in supplies through the root (a
// provider answers the reader by identifier).

#include "viewer/automation/BlwInterface.h"
#include "viewer/automation/VitrelPluginContract.h"

#include <cstdint>

class POLYHEDRON;

constexpr GUID IID_IVitrelSetRough = MakeGuid("{E4CA8EA0-411F-422D-876D-64D351D40D1A}");
constexpr GUID IID_IRoughReaderProvider = MakeGuid("{2A12A49C-99E5-44D3-A8AB-0A8CAF235940}");
constexpr GUID IID_IRoughFileReader = MakeGuid("{ADAB3649-7536-45B6-ACA9-0F890D2ED4B9}");
constexpr GUID IID_IRecognitionInfoHolder = MakeGuid("{C6B6C0B3-310B-4FD7-A4B3-146280BDE082}");
// The key under which a reader's recognition information is taken.
constexpr GUID RECOGNITION_INFO_KEY = MakeGuid("{00000000-0000-47B8-94F6-48F2D87D8834}");

class IVitrelSetRough : public IVitrelAuto {
public:
    // The polyhedra of the three rough kinds (null: none); false when
    // nothing was installed.
    virtual bool SetRough(const POLYHEDRON* first, const POLYHEDRON* second, const POLYHEDRON* third) = 0;
};

class IRoughReaderProvider : public IBlwInterface {
public:
    // The object of that identifier (one reference, the caller's), or null.
    virtual IBlwInterface* GetObjectById(const GUID& id) = 0;
};

// Reads one file; its roughs and information belong to the reader.
class IRoughFileReader : public IBlwInterface {
public:
    enum : uint32_t { OPEN_READ_ROUGH = 0x200001 };
    // Negative on failure.
    virtual int Open(const char* path, uint32_t flags) = 0;
    // Kinds 0, 1 and 2.
    virtual bool HasRough(int kind) = 0;
    virtual const POLYHEDRON* GetRough(int kind) = 0;
    // The recognition information read with the file, or null.
    virtual IBlwInterface* GetRecognitionInfo() = 0;
};

// The recognition result that takes a reader's information under a key.
class IRecognitionInfoHolder : public IBlwInterface {
public:
    virtual bool TakeInformation(const GUID& key, IBlwInterface* information) = 0;
};
