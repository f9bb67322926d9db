#pragma once
// The recognition module (Recognition.so): it compares two polyhedra and
// finds the transform that moves one onto the other, with a match value.
// The host calls the export "MakeStation" (extern "C", no arguments), asks
// the station for IID_IRecognitionFactory, asks that for a recognizer and
// hands it the two polyhedra. Operations marked reserved keep their place
// in the tables and are not called. Objects come without a reference:
// the host adds its own and releases it when done.

#include "viewer/automation/BlwInterface.h"

class CONFORM;
class POLYHEDRON;

constexpr GUID IID_IRecognitionResultInfo = MakeGuid("{2E607116-DD3B-4DB0-98B4-40255CDB02C8}");
constexpr GUID IID_IRecognitionFactory = MakeGuid("{0F60710D-100D-465E-B7FD-8F0F6E1B6C42}");

// A recognition result: the transform and three reals, each readable only
// once set. The first real is the match value (1.0 a full match).
class IRecognitionResultInfo : public IBlwInterface {
public:
    virtual void SetTransform(const CONFORM* transform) = 0;
    virtual bool GetTransform(CONFORM* transform) const = 0;
    virtual void SetMatch(double value) = 0;
    virtual bool GetMatch(double* value) const = 0;
    virtual void SetSecondValue(double value) = 0;
    virtual bool GetSecondValue(double* value) const = 0;
    virtual void SetThirdValue(double value) = 0;
    virtual bool GetThirdValue(double* value) const = 0;
};

class IRecognizer {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    virtual void Reserved5() = 0;
    virtual void SetFirstPolyhedron(const POLYHEDRON* polyhedron) = 0;
    virtual void SetSecondPolyhedron(const POLYHEDRON* polyhedron) = 0;
    virtual bool Prepare(int mode) = 0;
    virtual bool Run() = 0;
    virtual bool GetTransform(CONFORM* transform, int mode) = 0;
    virtual bool FillResult(IRecognitionResultInfo* result, int mode) = 0;
    virtual bool Compare(IRecognitionResultInfo* result, int mode) = 0;

protected:
    ~IRecognizer() = default;
};

class IRecognitionFactory {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    virtual void Reserved5() = 0;
    // A new recognizer, or null.
    virtual IRecognizer* CreateRecognizer() = 0;

protected:
    ~IRecognitionFactory() = default;
};

class IRecognitionStation {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual void Reserved3() = 0;
    // 0 and the interface (no reference added) when id is granted.
    virtual int Query(const GUID* id, void** out) = 0;

protected:
    ~IRecognitionStation() = default;
};

extern "C" {
typedef IRecognitionStation* (*MakeStationProc)();
}
