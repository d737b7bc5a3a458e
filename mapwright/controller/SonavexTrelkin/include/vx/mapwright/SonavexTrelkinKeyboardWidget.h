#pragma once

#include "vx/hwl2/maps/Sonavex/TrelkinKeyZones.h"
#include "vx/mapwright/SelectionChangeNotifier.h"
#include "vx/mapwright/SonavexTrelkinKeyStyle.h"
#include "vx/twl/Bar.h"
#include "vx/uia/Picture.h"

#include <boost/signals2/connection.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace VX
{

namespace TWL
{
class MenuBar;
class PaintContext;
class PopupMenu;
} // namespace TWL

namespace UIA
{
struct MouseEventData;
}

class ControllerWidget;
class SonavexTrelkinModelBase;

/// The key-zone editor of the keybed ("KeyzoneEditor"): lays out one key per MIDI note, shows the key
/// zones of the current template on them and edits them with the mouse (selection, border drags,
/// context menus). Every look comes from the skin through invisible probe bars: six "KeyShape" probes and
/// eighteen "KeyZoneBorder" probes, told apart by their "shape" attribute. It changes nothing itself: edits
/// go to the model or its map handler, and the editor redraws when the model announces them.
class SonavexTrelkinKeyboardWidget : public TWL::Bar
{
public:
    using tKeyZone = HWL2::Sonavex::Trelkin::KeyZone;
    static constexpr int kMinimumExtent = 32;

    SonavexTrelkinKeyboardWidget(ControllerWidget& picture, SonavexTrelkinModelBase* model, int keyCount);
    ~SonavexTrelkinKeyboardWidget() override;

    // --- model slots ---

    void onUpdateKeyzoneSelection();
    void onUpdateKeyzoneContent(
        SelectionChangeNotifier::eUpdateScope scope = SelectionChangeNotifier::eUpdateScopeValue);

    // --- layout and painting ---

    void onStyleSheetChanged() override;
    void updateKeyRepresentations();
    void onPaint(TWL::PaintContext& context) override;

    // --- hit testing and mouse editing ---

    int findKeyZoneUnderMouse(const GP::Point& p) const;
    KeyZoneHandle findKeyZoneHandleForKeyZone(int zone, const GP::Point& p) const;
    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    void onDraggedKeyZoneHandle(const KeyZoneHandle& handle, const GP::Point& p);

    void showContextMenuForKeyZone(std::size_t zone, std::uint32_t key);
    void showContextMenuForKeyZoneSelection();
    void fillContextMenuEntries(const std::shared_ptr<TWL::MenuBar>& menu, std::size_t zone,
                                std::uint32_t key);
    void fillContextMenuEntriesForKeyZoneSelection(const std::shared_ptr<TWL::MenuBar>& menu);

    void splitKeyZone(std::uint32_t key);
    void enableKeyZone(std::size_t zone);
    void disableKeyZone(std::size_t zone);
    void deleteKeyZone(std::size_t zone);
    void enableKeyZoneSelection();
    void disableKeyZoneSelection();
    void deleteKeyZoneSelection();

    void setSingleZoneSelection(std::size_t zone);
    void flipSingleZoneSelection(std::size_t zone);
    void setRangedZoneSelection(std::size_t zone);

    // --- state ---

    const std::vector<tKeyZone>& getKeyZones() const { return m_vecKeyZones; }
    /// The laid-out key of a MIDI note; null when it has none.
    const KeyRepresentation* findKeyRepresentation(int key) const;
    /// Where the zone's keys lie in the editor's own coordinates (as the mouse's): from the left edge of its
    /// leftmost key to the right edge of its rightmost one, the keybed's height; empty for a zone it does
    /// not have or whose keys are not laid out.
    GP::Rect getKeyZoneRect(std::size_t zone) const;
    int getKeybedWidth() const { return m_nKeybedWidth; }
    int getKeybedHeight() const { return m_nKeybedHeight; }
    int getHoveredZone() const { return m_nHoveredZone; }
    const KeyZoneHandle& getDraggedHandle() const { return m_aDraggedHandle; }
    /// The context menu last opened, while it exists.
    std::shared_ptr<TWL::PopupMenu> getContextMenu() const { return m_pContextMenu.lock(); }

private:
    void setupKeyShapeHelperWidgets();
    void setupKeyZoneHandleHelperWidgets();
    void drawKey(TWL::PaintContext& context, const KeyRepresentation& representation,
                 const std::set<std::size_t>& selected);
    void composeImageForKey(const KeyRepresentation& representation, std::uint32_t colour, bool hovered,
                            bool disabled, bool selected);
    void drawResizeHandle(TWL::PaintContext& context, const KeyRepresentation& representation,
                          const KeyZoneHandle& handle);
    /// The first zone holding the key; -1 when none.
    int findZoneOfKey(std::uint32_t key) const;
    /// The handle a key gives its zone.
    KeyZoneHandle handleOfKey(std::uint32_t key) const;
    /// The key under p, walking black keys first; with `testY` only where p.y lies within the key.
    const KeyRepresentation* findKeyUnder(const GP::Point& p, bool testY) const;
    void onMouseMove(const GP::Point& p);
    void onMousePressLeft(const GP::Point& p, std::uint32_t modifiers);
    void onMousePressRight(const GP::Point& p);
    void setHoveredZone(int zone);
    void openContextMenu(const std::function<void(const std::shared_ptr<TWL::MenuBar>&)>& fill);

    std::map<KeyStyle::eKeyShape, KeyStyle> m_mapKeyStyles;
    std::vector<tKeyZone> m_vecKeyZones;
    std::set<KeyRepresentation> m_setKeyRepresentations;
    std::vector<std::weak_ptr<TWL::Widget>> m_vecKeyShapeProbes;
    std::map<KeyStyle::eKeyShape, std::map<KeyZoneHandle::eHandleType, std::weak_ptr<TWL::Bar>>>
        m_mapKeyZoneHandleProbes;
    UIA::Picture m_aComposedKey;
    ControllerWidget& m_rKeyboardPicture;
    SonavexTrelkinModelBase* m_pModel;
    KeyZoneHandle m_aDraggedHandle;
    int m_nKeyCount;
    int m_nKeybedWidth = 100;
    int m_nKeybedHeight = 100;
    int m_nHoveredZone = -1;
    /// The last mouse position, in the editor's coordinates: where a context menu opens.
    GP::Point m_ptLastMouse;
    std::weak_ptr<TWL::PopupMenu> m_pContextMenu;
    boost::signals2::scoped_connection m_aSelectionConnection;
    boost::signals2::scoped_connection m_aUpdateConnection;
    boost::signals2::scoped_connection m_aTemplateConnection;
};

} // namespace VX
