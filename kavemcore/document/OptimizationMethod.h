#pragma once
// The base of the named steps of an optimisation or scanning run, and the
// counted run-time object that carries the listeners of a running step.
//
// Record "OM02": the tag, the name as a stream text, then a section-size
// header of 0 sections. Subclasses write the base record first and append
// their own data. Older tags carry the name only; sections of newer
// versions are skipped.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "document/PropertySet.h"

class OBJECT_EDITOR_PANEL;
class OPTIMIZATION_METHOD;
class ProcessNode;

enum : int {
    OPTIMIZATION_METHOD_TYPE = 0x1800,
    FULL_OPTIMIZATION_METHOD_TYPE = 0x1805,
};

// A method's run-time object: a callback list with an owner method and a
// use count that starts at 0.
class KAVEM_API CALLBACK_LIST2 : public CALLBACK_LIST {
public:
    CALLBACK_LIST2() = default;

    // The use count after taking one; the release that takes the last use
    // deletes the object.
    int release() override;
    // The use count after adding one.
    int addUse();
    void setOwner(OPTIMIZATION_METHOD* owner) { owner_ = owner; }
    // Null once the method is gone.
    OPTIMIZATION_METHOD* owner() const { return owner_; }
    int uses() const { return uses_; }

private:
    OPTIMIZATION_METHOD* owner_ = nullptr;
    int uses_ = 0;
};

class KAVEM_API OPTIMIZATION_METHOD : public OBJECT {
public:
    // Unnamed, no object, no run-time object.
    OPTIMIZATION_METHOD();
    // Frees the name; an attached run-time object loses its owner, its
    // listeners are told (-1, 3) and the method's use is given back.
    ~OPTIMIZATION_METHOD() override;

    int getType() const override;  // 0x1800
    const char* getName() const override;
    // Replaces the name with a copy.
    void setName(const char* name) override;
    // Stream text of the name + 8.
    int getSize(STREAM& stream) override;
    // A short record or a section-size header without its mark throws the
    // stream error and leaves the name alone.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // A new process for one run of the method (the caller's), or null; none
    // in the base. Worker threads call it on their own copy (clone) at the
    // same time, so it must not change the method.
    virtual ProcessNode* makeProcess() const;
    // A new empty method of the class.
    virtual OPTIMIZATION_METHOD* clone() const;
    // Makes the run-time object; none in the base.
    virtual CALLBACK_LIST2* createRuntime();

    // The run-time object, made on first use (the method then holds one
    // use), with one use more for the caller, who gives it back through
    // release; null when createRuntime makes none.
    CALLBACK_LIST2* runtimeObject();

    // A new option panel for the method (the caller shows it), or null; none
    // in the base.
    virtual OBJECT_EDITOR_PANEL* makeOptionPanel();
    // The option panel the method keeps a reference to; null once it is
    // gone.
    OBJECT* optionPanel() { return optionPanel_.get(); }
    void setOptionPanel(OBJECT* panel) { optionPanel_.set(panel); }

    OBJECT* object() { return object_.get(); }
    void setObject(OBJECT* object) { object_.set(object); }

private:
    char* name_ = nullptr;
    OBJECT_REF object_;
    OBJECT_REF optionPanel_;
    CALLBACK_LIST2* runtime_ = nullptr;
};

// 1 for a non-null object of types 0x1800-0x18FF, else 0.
KAVEM_API int IsOptimizationMethod(const OBJECT* object);
// 1 for a non-null object of type 0x1805, else 0.
KAVEM_API int IsFullOptimizationMethod(const OBJECT* object);
