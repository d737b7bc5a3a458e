#pragma once

#include "vx/twl/Bar.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>

namespace VX
{

/// A strip in which the user picks the device section to edit. It holds the selected section, lets the
/// owner set it and reports a choice of the user through `sigSectionSelected`.
class INavigationWidget : public TWL::Bar
{
public:
    /// A horizontal bar without style class; section 0.
    INavigationWidget();
    ~INavigationWidget() override;

    /// Stores and shows the section when it is another one or `force` is set; never signals.
    void setSelectedSection(std::uint32_t section, bool force);
    std::uint32_t getSelectedSection() const { return m_nSelectedSection; }

    /// Shows `getSelectedSection()` on screen.
    virtual void updateSelectedSectionGraphically() = 0;

    /// The user selected another section.
    boost::signals2::signal<void(std::uint32_t)> sigSectionSelected;

protected:
    std::uint32_t m_nSelectedSection = 0;
};

} // namespace VX
