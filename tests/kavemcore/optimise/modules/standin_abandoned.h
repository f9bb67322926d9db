#pragma once
// The objects a stand-in library hands out but never frees itself (it
// faulted and its caller never calls them again, or it only records their
// release): the library keeps them and ends them when it is unloaded.

#include <map>
#include <mutex>

namespace standin {

class Abandoned {
public:
    void keep(void* object, void (*destroy)(void*))
    {
        std::lock_guard<std::mutex> hold(mutex_);
        kept_[object] = destroy;
    }
    void forget(void* object)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        kept_.erase(object);
    }
    ~Abandoned()
    {
        for (const auto& [object, destroy] : kept_)
            destroy(object);
    }

private:
    std::mutex mutex_;
    std::map<void*, void (*)(void*)> kept_;
};

}  // namespace standin
