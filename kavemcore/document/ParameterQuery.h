#pragma once
// How the parameter-page builder asks a model (or its plug-in) for its
// parameter lists: code 260 a CuttingIdList, 259 a CuttingParameterInfo.
// ask answers 1 when the question was answered.

#include "KavemApi.h"

class DIAMOND_PRICE;

class KAVEM_API ParameterQuery {
public:
    virtual int ask(void* record, int code) = 0;

protected:
    ~ParameterQuery() = default;
};

// Through the model's query: 259 kind 10, 260 kind 11; other codes 0.
class KAVEM_API ModelParameterQuery final : public ParameterQuery {
public:
    explicit ModelParameterQuery(DIAMOND_PRICE* model) : model_(model) {}
    int ask(void* record, int code) override;

private:
    DIAMOND_PRICE* model_;
};
