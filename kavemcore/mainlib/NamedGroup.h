#pragma once
// A small named object: carries a command line through the deferred-call
// queue, a line of the terminal, an entry of the command history, and
// groups run objects. It is deleted with its last link.

#include "KavemApi.h"
#include "mainlib/Object.h"

enum : int {
    NAMED_GROUP_TYPE = 0x1300,  // 4864; 0x1300-0x13FF is its family
};

class KAVEM_API NAMED_GROUP : public OBJECT {
public:
    // Keeps a copy of name (null: no name).
    explicit NAMED_GROUP(const char* name);
    // Frees the name.
    ~NAMED_GROUP() override;

    int getType() const override;
    // The name; null when there is none.
    const char* getName() const override;
    // Replaces the name with a copy of name.
    void setName(const char* name) override;

private:
    char* name_;
};
