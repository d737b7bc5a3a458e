#pragma once

#include "vx/uia/FreeType.h"

#include <cstdint>
#include <mutex>

namespace VX::HWL2::DETAIL
{

/// The FreeType library of one family of display drawers, initialised while at least one drawer of the
/// family lives. The drawers make and release their fonts under the family's mutex.
struct FamilyFreeType
{
    std::mutex& mutex;
    UIA::DETAIL::FreeType& library;
    std::uint32_t& count;

    /// Counts a new drawer (initialising the library for the first) and runs `makeFonts` under the mutex.
    template <class tMakeFonts>
    void attach(tMakeFonts makeFonts) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (count == 0)
            library.init();
        ++count;
        makeFonts(library);
    }

    /// Runs `releaseFonts` and counts the drawer out (de-initialising the library after the last) under the
    /// mutex. A count of 0 stays 0.
    template <class tReleaseFonts>
    void detach(tReleaseFonts releaseFonts) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        releaseFonts();
        if (count == 1)
        {
            count = 0;
            library.deInit();
        }
        else if (count > 1)
            --count;
    }
};

} // namespace VX::HWL2::DETAIL
