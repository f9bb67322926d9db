#pragma once
// The contract of an outside price-list module: a shared library exporting
// extern "C" MakePriceListFactory, which answers a factory of price lists.
// The engine calls the operations below through their virtual slots, in
// the order declared; the reserved slots are never called. Grade indexes
// are 0-based. A module reports a failure of a price by throwing the
// engine's error record _ErrorState (mainlib/EngineError.h, whose type
// information the engine library exports).

#include "mainlib/EngineError.h"

// Built by the engine for one price call, valid only during the call.
class PRICE_LIST_SERVICES {
public:
    // Answers 1.
    virtual int version() = 0;
    // The diamond's cut parameter of that id; false when it has none.
    virtual bool parameterValue(double* value, int id) = 0;
    // The cut-quality text of the diamond by the current parameter
    // appraiser; "" when there is none.
    virtual const char* cutQualityText() = 0;

protected:
    ~PRICE_LIST_SERVICES() = default;
};

class PRICE_LIST {
public:
    virtual void reserved0() {}
    virtual void reserved1() {}
    virtual void reserved2() {}
    // Kept by the module; the engine copies it.
    virtual const char* name() = 0;
    virtual int number() = 0;
    virtual int clarityCount() = 0;
    virtual int colourCount() = 0;
    virtual int fluorescenceCount() = 0;
    virtual const char* clarityName(int index) = 0;
    virtual const char* colourName(int index) = 0;
    virtual const char* fluorescenceName(int index) = 0;
    // False when the price list proposes no defaults.
    virtual bool defaultGrades(int* colour, int* clarity, int* fluorescence) = 0;
    virtual void reserved3() {}
    // The total price of a diamond of that cutting and exact mass (carats).
    virtual double price(const char* cutting, double mass, int clarity, int colour, int fluorescence,
                         PRICE_LIST_SERVICES* services) = 0;

protected:
    ~PRICE_LIST() = default;
};

class PRICE_LIST_FACTORY {
public:
    virtual void reserved0() {}
    // The factory and its price lists go; called when the engine gives the
    // module up.
    virtual void release() = 0;
    virtual void reserved1() {}
    virtual int priceListCount() = 0;
    // Null entries are skipped.
    virtual PRICE_LIST* priceList(int index) = 0;
    // Asked when the module is loaded again with update.
    virtual void reload() = 0;

protected:
    ~PRICE_LIST_FACTORY() = default;
};

// extern "C" PRICE_LIST_FACTORY* MakePriceListFactory();
typedef PRICE_LIST_FACTORY* (*MAKE_PRICE_LIST_FACTORY)();
inline constexpr const char* PRICE_LIST_FACTORY_ENTRY = "MakePriceListFactory";
