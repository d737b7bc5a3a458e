#pragma once

#include "vx/hwl2/Assignment.h"

#include <memory>
#include <set>
#include <string>

namespace VX::HWL2::DETAIL
{

/// Orders assignments by control name (byte order), and finds one by a name alone.
struct tByControlName
{
    using is_transparent = void;

    bool operator()(const std::unique_ptr<Assignment>& a, const std::unique_ptr<Assignment>& b) const
    {
        return a->getControlID() < b->getControlID();
    }
    bool operator()(const std::unique_ptr<Assignment>& a, const std::string& name) const
    {
        return a->getControlID() < name;
    }
    bool operator()(const std::string& name, const std::unique_ptr<Assignment>& b) const
    {
        return name < b->getControlID();
    }
};

/// The assignments of a page, owned, unique by control name (the walking order). The page's table by
/// control id keeps them unique by id and answers the look-ups by id and by device section (an id is on
/// the page once, so its section is that assignment's): one index to fill per assignment, where every
/// template builds thousands of them.
class AssignmentStore : public std::set<std::unique_ptr<Assignment>, tByControlName>
{
};

} // namespace VX::HWL2::DETAIL
