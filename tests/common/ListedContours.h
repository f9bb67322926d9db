#pragma once
// The process's contour list only links its contours: those a test put on
// it are deleted when the guard goes, the ones listed before it stay.

#include "document/Contour.h"
#include "ui/contours/ContourList.h"

#include <algorithm>
#include <vector>

namespace vt_test {

class ListedContoursGuard {
public:
    ListedContoursGuard() : before_(Listed()) {}
    ~ListedContoursGuard()
    {
        for (CONTOUR* contour : Listed())
            if (std::find(before_.begin(), before_.end(), contour) == before_.end())
                delete contour;
    }
    ListedContoursGuard(const ListedContoursGuard&) = delete;
    ListedContoursGuard& operator=(const ListedContoursGuard&) = delete;

private:
    static std::vector<CONTOUR*> Listed()
    {
        std::vector<CONTOUR*> listed(static_cast<size_t>(ListedContours(nullptr, 0)));
        const int n = ListedContours(listed.data(), static_cast<int>(listed.size()));
        listed.resize(std::min(listed.size(), static_cast<size_t>(n)));
        return listed;
    }
    std::vector<CONTOUR*> before_;
};

}  // namespace vt_test
