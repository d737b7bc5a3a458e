#pragma once

#include "vx/gp/Rect.h"

#include <cstdint>
#include <map>
#include <string>

namespace VX::TWL
{

class Widget;

/// Context help while the pointer moves over a pane: help texts by help id, shown for the nearest widget
/// (from the one under the pointer up) that has a help id. What showing and hiding display is the
/// application's: it derives its manager and hands it to the pane (`Pane::setHelpManager`).
class HelpManager
{
public:
    using tHelpEntries = std::map<std::uint32_t, std::string>;

    HelpManager() = default;
    virtual ~HelpManager() = default;
    HelpManager(const HelpManager&) = delete;
    HelpManager& operator=(const HelpManager&) = delete;

    /// The first widget from `widget` up with a help id of 0 or more decides: its entry is shown when the
    /// pane point lies in its clip rectangle and the id has one; otherwise (and when none has an id) the
    /// help is hidden.
    void onContextHelp(const Widget* widget, GP::Point panePoint);

    virtual void show(const Widget& widget, const std::string& entry) = 0;
    virtual void hide() = 0;

    tHelpEntries& getEntries() { return m_mapEntries; }
    const tHelpEntries& getEntries() const { return m_mapEntries; }

private:
    tHelpEntries m_mapEntries;
};

} // namespace VX::TWL
