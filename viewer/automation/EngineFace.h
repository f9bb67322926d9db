#pragma once
// An interface of an engine object asked by identifier, released with the
// holder.

#include "api/KavemInterfaces.h"

template <class Face>
struct EngineFace {
    EngineFace(Kavem::IQueryGuid* object, const GUID& id)
    {
        void* out = nullptr;
        if (object && object->QueryGuid(id, &out) && out)
            face = static_cast<Face*>(out);
    }
    ~EngineFace()
    {
        if (face)
            face->Release();
    }
    EngineFace(const EngineFace&) = delete;
    EngineFace& operator=(const EngineFace&) = delete;
    Face* face = nullptr;
};
