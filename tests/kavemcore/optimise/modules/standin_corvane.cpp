// A stand-in of the outside placement calculator library: it records the
// engine's calls and answers a placement the test chose.

#include "standin_corvane.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/PomarelInterfaces.h"

namespace {

// Plays the outside library by noting calls as letters in one shared log and answering with the
// values that the test has put in the same log. The station gives out the log and the main
// interface; that interface makes bodies and a solver, the solver makes a calculator, and the
// calculator makes the answers. Answers really end on Release, while the other objects stay
// allocated and only count it. Nothing here clears the log, so letters and counts add up across
// uses.
StandInCorvaneLog gLog;
// Every object made stays reachable here for the rest of the run.
void* gKept[256];
int gKeptCount;

void Keep(void* object)
{
    // Past 256 objects the pointer is simply not stored; the object works all the same.
    if (gKeptCount < 256)
        gKept[gKeptCount++] = object;
}

void Call(char c)
{
    // The last byte is left alone, so in a zeroed log the letters stay a terminated string of at
    // most 255.
    if (gLog.callCount < static_cast<int>(sizeof gLog.calls) - 1)
        gLog.calls[gLog.callCount++] = c;
}

// A library object that counts the Release calls it got; it is never
// freed, so a second release is seen rather than crashing.
template <class Face = ICorvaneObject> class Tracked : public Face {
public:
    // The id is taken before made rises, so the first object is 0. From the 32nd object on they
    // share slot 31, where their releases add up, while made goes on counting.
    Tracked() : id_(gLog.made < 32 ? gLog.made : 31)
    {
        ++gLog.made;
        Keep(this);
    }
    int AddRef() override { return 2; }
    int Release() override
    {
        ++gLog.releases[id_];
        return 0;
    }
    void DeleteSelf() override {}

private:
    int id_;
};

// AddRef keeps no count, so the first Release ends the answer, whatever was added before.
class Answer final : public ICorvaneAnswer {
public:
    Answer() { ++gLog.answersAlive; }
    int AddRef() override { return 1; }
    int Release() override
    {
        Call('a');
        --gLog.answersAlive;
        delete this;
        return 0;
    }
    void DeleteSelf() override { delete this; }
    bool GetForm(int* form, double*, int) override
    {
        Call('f');
        *form = gLog.form;
        return true;
    }
    bool GetPlacement(CorvanePlacement* out) override
    {
        Call('p');
        for (int i = 0; i < 4; ++i)
            out->rotation[i] = gLog.rotation[i];
        for (int i = 0; i < 3; ++i)
            out->shift[i] = gLog.shift[i];
        out->scale = gLog.scale;
        return true;
    }
};

class Calculator final : public Tracked<ICorvaneCalculator> {
public:
    bool SetDiamondData(ICorvaneDiamondData* data) override
    {
        Call('D');
        POLYHEDRON* p = nullptr;
        int word = 0;
        ICorvaneDiamond* initial = data->GetInitialDiamond();
        // Read during the call itself, as the data need not outlive it. The -1 covers a missing
        // diamond, a failed GetPolyhedron and a null polyhedron alike.
        gLog.initialVertices = initial && initial->GetPolyhedron(&p, &word) && p ? p->vertexCount : -1;
        return true;
    }
    bool CalculateBound(ICorvaneAnswer** out, const PLANE*, void*, void*) override
    {
        Call('b');
        *out = new Answer;
        return true;
    }
    bool Calculate(ICorvaneAnswer** out, const PLANE*, void*, void*) override
    {
        Call('u');
        *out = new Answer;
        return true;
    }
};

class Solver final : public Tracked<ICorvaneSolver> {
public:
    bool GetCalculator(ICorvaneCalculator** out, void*) override
    {
        Call('C');
        *out = new Calculator;
        return true;
    }
};

class Corvane final : public Tracked<ICorvane> {
public:
    ICorvaneObject* MakeModel(const POLYHEDRON* body) override
    {
        Call('M');
        // Only the model is refused for a null body; the other makers return an object for
        // whatever they are given.
        return body ? new Tracked<> : nullptr;
    }
    ICorvaneObject* MakeBody(const POLYHEDRON*) override
    {
        Call('B');
        return new Tracked<>;
    }
    ICorvaneObject* MakePoints(const DEVORU*, int) override
    {
        Call('P');
        return new Tracked<>;
    }
    ICorvaneObject* MakeSphere(const DEVORU*, double) override
    {
        Call('S');
        return new Tracked<>;
    }
    bool CreateSolver(ICorvaneSolver** out, ICorvaneObject*, ICorvaneList* list, void*) override
    {
        Call('V');
        // Tests the caller's list at its edges: with a count of 3, items 0 to 2 must be there and
        // item 3 must be null, or no solver is made.
        for (int i = 0; i < list->Count(); ++i)
            if (!list->Item(i))
                return false;
        if (list->Item(list->Count()) || gLog.refuse == 2)
            return false;
        *out = new Solver;
        return true;
    }
};

class Station final : public ICorvaneStation {
public:
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    int QueryInterface(const GUID& iid, void** out) override
    {
        if (iid == IID_StandInCorvaneLog) {
            *out = &gLog;
            return 0;
        }
        // A refused interface falls through to -1 and leaves no 'Q' in the log.
        if (iid == IID_ICorvane && gLog.refuse != 1) {
            Call('Q');
            *out = static_cast<ICorvane*>(new Corvane);
            return 0;
        }
        return -1;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* MakeStation()
{
    static Station station;
    // The cast comes before the change to void*, so the caller, who reads the pointer as an
    // ICorvaneStation, gets the address of that face.
    return static_cast<ICorvaneStation*>(&station);
}
