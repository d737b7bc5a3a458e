#pragma once

#include "vx/hwl2/Assignment.h"

#include <cstddef>
#include <memory>
#include <memory_resource>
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
class AssignmentStore
{
public:
    using List = std::pmr::set<std::unique_ptr<Assignment>, tByControlName>;

    /// Takes `a`; false when its name is on the page already (`a` is then destroyed).
    bool insert(std::unique_ptr<Assignment> a)
    {
        // Pages are built in name order more often than not (a colour control's children follow it, rows
        // of controls follow each other): the place after the last one is tried first.
        const std::size_t before = m_setByName.size();
        const List::iterator it = m_setByName.insert(m_itLast, std::move(a));
        if (m_setByName.size() == before)
            return false;
        m_itLast = it;
        return true;
    }

    Assignment* find(const std::string& name) const
    {
        const auto it = m_setByName.find(name);
        return it == m_setByName.end() ? nullptr : it->get();
    }

    List::const_iterator begin() const { return m_setByName.begin(); }
    List::const_iterator end() const { return m_setByName.end(); }
    std::size_t size() const { return m_setByName.size(); }

private:
    /// The nodes of the list, a few blocks per page instead of one allocation per assignment: assignments
    /// are never taken out of a page, so nothing is given back before the page goes.
    std::pmr::monotonic_buffer_resource m_aNodes{512};
    List m_setByName{&m_aNodes};
    List::iterator m_itLast = m_setByName.end();
};

} // namespace VX::HWL2::DETAIL
