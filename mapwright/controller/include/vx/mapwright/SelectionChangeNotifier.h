#pragma once

#include <boost/signals2/signal.hpp>

namespace VX
{

/// The signals of a model's selection: which elements are selected changed, or the values of the
/// selected elements changed with an update scope.
class SelectionChangeNotifier
{
public:
    /// What the inspector refreshes after a setter changed the selection's values.
    enum eUpdateScope : unsigned
    {
        eUpdateScopeValue = 0,     ///< a value: the name label only
        eUpdateScopeStructure = 1, ///< which edits are shown: rebuild all edits
    };

    /// What the selection holds.
    enum eElementType : unsigned
    {
        eElementControls = 0,
        eElementKeyZones = 1,
    };

    virtual ~SelectionChangeNotifier();

    /// Controls by default; the keyboard model selects key zones.
    virtual unsigned getSelectedElementType() const { return eElementControls; }

    boost::signals2::signal<void()> sigSelectionChanged;
    boost::signals2::signal<void(eUpdateScope)> sigSelectionUpdate;
};

} // namespace VX
