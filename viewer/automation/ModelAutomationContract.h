#pragma once
// Plug-in faces of the open model's objects that the automation root hands
// out: the recycler of removed inclusions.

#include "devoru/Devoru.h"
#include "viewer/automation/VitrelPluginContract.h"

constexpr GUID IID_IVitrelRecyclerAutomation = MakeGuid("{1DBF3887-F254-461E-AF15-05E5DEE8D1DF}");

// A bin of inclusions taken out of the open model, newest first.
class IVitrelRecyclerAutomation : public IVitrelAuto {
public:
    virtual int GetCount() = 0;
    // The entry's name; null for an index at or past the count.
    virtual const char* GetEntryName(int index) = 0;
    virtual bool IsValidIndex(int index) = 0;
    // Puts the entry back into the open model's tree.
    virtual bool Restore(int index) = 0;
    // Deletes every entry.
    virtual bool Empty() = 0;
};

class POLYHEDRON;

// One weight section of the open model (not counted: the model makes and
// deletes its sections).
class IVitrelLayer {
public:
    virtual int Reserved1() const { return 0; }
    virtual bool IsValid() const = 0;
    virtual const char* GetText() const = 0;
    virtual double GetWeight() const = 0;
    virtual double GetShare() const = 0;
    virtual const PLANE* GetPlane() const = 0;
    virtual bool SetPlane(const PLANE& plane) = 0;
    virtual const POLYHEDRON* GetSection() const = 0;
    virtual const double* GetCenterOffset() const = 0;
    virtual ~IVitrelLayer() = default;
    virtual void SetValid(bool valid) = 0;
    virtual bool BuildSection(const POLYHEDRON* rough) = 0;
    virtual bool BuildFromSide(const POLYHEDRON* polyhedron, int side) = 0;
    virtual bool SetWeight(double weight, double share) = 0;
    virtual const CONFORM* GetTransform() const = 0;
    virtual void SetTransform(const CONFORM& transform) = 0;
    virtual const void* GetOwner() const = 0;
    virtual void SetOwner(const void* owner) = 0;
};
