#pragma once
// Exported appraiser interfaces for host programs: grade data kept per
// appraiser (IAppraiserData in an IAppraiserDataContainer) and the snapshot
// containers of the diamond and the parameter appraisers. Every object starts with count 1;
// Release at zero frees it.

#include "KavemApi.h"
#include "api/KavemObjects.h"

#include <cstdint>

class GradingObject;
class IGrading;

namespace Kavem {

KAVEM_API extern const GUID IID_IAppraiserDataContainer;  // {C428D946-A48E-4915-A8B1-A7B7915493B5}

// Grade keys.
enum : int {
    APPRAISER_KEY_NONE = 0x10000,
    APPRAISER_KEY_NUMBER = 0x10001,
    APPRAISER_KEY_CLARITY = 0x10002,
    APPRAISER_KEY_COLOUR = 0x10003,
    APPRAISER_KEY_FLUORESCENCE = 0x10004,
    // Option keys of a parameter appraiser.
    APPRAISER_OPTION_CUTTING = 0x20001,
    APPRAISER_OPTION_CUT_QUALITY = 0x20002,
};

class Diamond;

// A fixed set of integer grade values by key.
class KAVEM_API IAppraiserData : public KavemObject {
public:
    // False for a key this data does not hold.
    virtual bool set(int value, int key) = 0;
    virtual bool get(int* value, int key) const = 0;
    // A new data object with the same values (count 1).
    virtual IAppraiserData* clone() const = 0;
    virtual int count() const = 0;
    virtual bool keyAt(int position, int* key) const = 0;
    // -1 for a foreign key.
    virtual int positionOf(int key) const = 0;

    // Two values (number, clarity) or four (number to fluorescence), all 0.
    static IAppraiserData* MakeData(bool fourValues);

protected:
    IAppraiserData() = default;
};

// One diamond appraiser as the container hands it out; getName gives its
// title. Once the appraiser is deleted from the registry, the calls that
// need it answer false (or an empty name).
class KAVEM_API IAppraiser : public KavemObject {
public:
    virtual int number() const = 0;
    // 0: a copy of the two-value data (number, default clarity); 1: of the
    // four-value data; otherwise null. The caller releases it.
    virtual IAppraiserData* data(int which) const = 0;
    // Colour and clarity (and fluorescence when offered).
    virtual int gradeKeyCount() const = 0;
    // 0 colour, 1 clarity, 2 fluorescence when offered; else
    // APPRAISER_KEY_NONE.
    virtual int gradeKeyAt(int position) const = 0;
    // The number of grades of a grade key; false when not answered.
    virtual bool optionCount(int* count, int key) const = 0;
    // The name of grade index of a grade key at 1 carat.
    virtual bool optionText(String& text, int key, int index) const = 0;

protected:
    IAppraiser() = default;
};

// A snapshot of the loaded diamond appraisers, taken when it is made.
class KAVEM_API IAppraiserContainer : public KavemObject {
public:
    virtual int count() const = 0;
    // No reference added; null out of range.
    virtual IAppraiser* get(int index) const = 0;
    // The current appraiser with a reference added, or null.
    virtual IAppraiser* current() const = 0;
    // Records index and makes that appraiser the registry's current one;
    // answers it (no reference added), null out of range.
    virtual IAppraiser* setCurrent(int index) = 0;
    // setCurrent at the position of that interface; null when foreign.
    virtual IAppraiser* select(const IAppraiser* appraiser) = 0;

    static IAppraiserContainer* MakeContainer();
    // Runs the console command LoadCCFAppraiser with the path as its one
    // argument, blanks and all; nothing for a null path.
    static void LoadAppraiser(const char* path);

protected:
    IAppraiserContainer() = default;
};

// Grade data kept per appraiser number; each entry holds one reference.
class KAVEM_API IAppraiserDataContainer : public KavemObject {
public:
    // The data stored for an appraiser number, or null (no reference added).
    virtual IAppraiserData* get(int number) const = 0;
    // False when data for the same number (its key 0x10001) is present;
    // otherwise stores it and adds a reference.
    virtual bool add(IAppraiserData* data) = 0;
    // Removes the entry of the data's number and releases it.
    virtual void remove(IAppraiserData* data) = 0;

    // get(the appraiser's number); null for a null appraiser.
    IAppraiserData* operator[](const IAppraiser* appraiser) const;

    // A new empty container (count 1).
    static IAppraiserDataContainer* MakeContainer();

protected:
    IAppraiserDataContainer() = default;
};

// One parameter appraiser; getName gives its name. Once the appraiser is
// removed from the registry, the calls that need it answer false (or an
// empty name, or null).
class KAVEM_API IParameterAppraiser : public KavemObject {
public:
    virtual int number() const = 0;
    // The appraiser's grade (kind 9) of the engine diamond behind the
    // diamond; false when it has none or does not answer.
    virtual bool computedCutQuality(int* value, Diamond* diamond) const = 0;
    // The text of option index of an option key (APPRAISER_OPTION_CUTTING
    // or APPRAISER_OPTION_CUT_QUALITY) at 1 carat.
    virtual bool optionText(String& text, int key, int index) const = 0;
    // 2.
    virtual int optionKeyCount() const = 0;
    // The number of start models of the appraiser.
    virtual int startModelCount() const = 0;
    // A new model of the registered cutting of that id is handed to the
    // appraiser as its start model, then deleted; false when there is no
    // such cutting or the appraiser refuses it.
    virtual bool testModel(const GUID& cutting) = 0;
    // Null once the appraiser was removed.
    virtual GradingObject* appraiser() const = 0;

protected:
    IParameterAppraiser() = default;
};

// A snapshot of the loaded parameter appraisers, taken when it is made.
class KAVEM_API IParameterAppraiserContainer : public KavemObject {
public:
    virtual int count() const = 0;
    // No reference added; null out of range.
    virtual IParameterAppraiser* get(int index) const = 0;
    // The current parameter appraiser with a reference added, or null.
    virtual IParameterAppraiser* current() const = 0;
    // Makes appraiser index current; the appraiser named by its associated
    // text (kind 19) becomes the optimisation appraiser when loaded, else
    // the same one. Answers it (no reference added), null when out of
    // range or removed.
    virtual IParameterAppraiser* setCurrent(int index) = 0;
    // setCurrent at the position of that interface; -1 when foreign.
    virtual int select(const IParameterAppraiser* appraiser) = 0;
    // The interface of the appraiser named by the appraiser's associated
    // text (null when none) and the flag of its kind 38 (true when it does
    // not answer). False for a foreign or removed appraiser.
    virtual bool associated(bool* flag, IParameterAppraiser** out, const IParameterAppraiser* appraiser) const = 0;
    // With a null optimisation appraiser as select; otherwise both are set.
    // False when either is foreign or removed.
    virtual bool setPair(const IParameterAppraiser* current, const IParameterAppraiser* optimisation) = 0;
    // The current and the optimisation appraiser (no references added;
    // null when none).
    virtual void getPair(IParameterAppraiser** current, IParameterAppraiser** optimisation) const = 0;
    // 1.
    virtual int version() const = 0;
    // Wraps an outside grading object (one reference taken) as a registered
    // parameter appraiser, appends it and answers its interface (no
    // reference added); null for a null object.
    virtual IParameterAppraiser* addGrading(IGrading* grading) = 0;
    // Drops the appraiser from the container and from the registry (which
    // runs its release callback); false when foreign.
    virtual bool remove(IParameterAppraiser* appraiser) = 0;

    static IParameterAppraiserContainer* MakeContainer();
    // Runs the console command LoadParsAppraiser with the path as its one
    // argument; nothing for a null path.
    static void LoadAppraiser(const char* path);

protected:
    IParameterAppraiserContainer() = default;
};

}  // namespace Kavem
