/*
 * Lays out and paints the keys with the colour, selection, hover and disabled state of their
 * zones. Hidden probe children let the style sheet supply pictures and sizes for the key shapes;
 * onStyleSheetChanged reads them into m_mapKeyStyles and rebuilds the keys, which point into that
 * map. The model's signals refill m_vecKeyZones, and a zone's position there is the index used for
 * painting, hover and selection. Painting composes one key at a time in the shared picture
 * m_aComposedKey, then draws the border handle on top.
 */
#include "vx/mapwright/SonavexTrelkinKeyboardWidget.h"

#include "vx/hwl2/ColorDB.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/SonavexTrelkinModelBase.h"
#include "vx/twl/PaintContext.h"
#include "vx/twl/PopupMenu.h"

#include <algorithm>

namespace VX
{

namespace
{

/// The colour palette of the keyboard's LEDs, whose screen colours the zones show.
constexpr std::size_t kZonePalette = 5;
// In these colours the top byte is alpha, as blendOver reads it.
constexpr std::uint32_t kNoZoneColour = 0xFFB0B0B0u;
constexpr std::uint32_t kDisabledStripColour = 0xFFB3B3B3u;
constexpr std::uint32_t kSelectedBarColour = 0xFFCC0000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// Alpha 0xD9 is 217 of 255, so an opaque pixel keeps about 15 percent of its own colour.
constexpr std::uint32_t kDisabledWash = 0xD9FFFFFFu;
constexpr std::uint32_t kDisabledHoverTint = 0x34B3B3B3u;
// 52 of 255, about a fifth; kDisabledHoverTint carries the same alpha.
constexpr std::uint32_t kHoverAlpha = 0x34u;

// Rounds to the nearest whole number, so 7 / 2 gives 4. The denominator must not be 0; blendOver
// passes 255 or an alpha it has checked.
std::uint32_t roundedDiv(std::uint32_t numerator, std::uint32_t denominator)
{
    return (numerator + denominator / 2) / denominator;
}

/// Straight-alpha "over" of `top` on `bottom`, rounded, every value at most 255.
std::uint32_t blendOver(std::uint32_t bottom, std::uint32_t top)
{
    // Top 0xD9FFFFFF on opaque black has ta = 217, so alpha is 217 + 38 = 255 and each channel
    // comes to 217, giving 0xFFD9D9D9.
    const std::uint32_t ta = top >> 24;
    const std::uint32_t ba = bottom >> 24;
    const std::uint32_t alpha = std::min<std::uint32_t>(255, ta + roundedDiv(ba * (255 - ta), 255));
    // Alpha is the divisor for the channels below, so a fully transparent result has to leave
    // here.
    if (alpha == 0)
        return 0;
    std::uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8)
    {
        // The largest product, 255 * 255 * 255, fits into 32 bits.
        const std::uint32_t tc = (top >> shift) & 0xFF;
        const std::uint32_t bc = (bottom >> shift) & 0xFF;
        const std::uint32_t c = roundedDiv(tc * ta + roundedDiv(bc * ba * (255 - ta), 255), alpha);
        result |= std::min<std::uint32_t>(255, c) << shift;
    }
    return result;
}

/// The screen colour of a zone's colour index; indexes past the palette draw as keys without a zone.
std::uint32_t zoneColour(std::uint32_t index)
{
    const auto& palette = HWL2::ColorDB::s_arrDeviceToColors[kZonePalette];
    return index < palette.size() ? palette[index].m_nScreen : kNoZoneColour;
}

// A probe is there to be styled, not shown: it carries a shape attribute for the style sheet, and
// its style properties are read back. It is hidden, inactive and kept out of the automatic layout
// so that it does not get among the keys.
std::shared_ptr<TWL::Bar> makeProbe(const char* shapeText)
{
    auto probe = std::make_shared<TWL::Bar>();
    probe->setAttribute("shape", shapeText);
    probe->setVisible(false);
    probe->setActive(false);
    probe->setEnabled(false);
    probe->setNoAlign(true);
    probe->setPos(GP::Point{0, 0});
    probe->setSize(GP::Point{10, 10});
    return probe;
}

} // namespace

// The probes must exist before onStyleSheetChanged reads them, so the two setup calls come first.
// A null model is allowed: no signals are connected and the zone list stays empty.
SonavexTrelkinKeyboardWidget::SonavexTrelkinKeyboardWidget(ControllerWidget& picture,
                                                           SonavexTrelkinModelBase* model, int keyCount)
    : m_rKeyboardPicture(picture), m_pModel(model), m_nKeyCount(keyCount)
{
    style(TWL::eAlignTopToBottom, "SubPanel");
    if (m_pModel != nullptr)
    {
        m_aSelectionConnection =
            m_pModel->sigSelectionChanged.connect([this]() { onUpdateKeyzoneSelection(); });
        m_aUpdateConnection = m_pModel->sigSelectionUpdate.connect(
            [this](SelectionChangeNotifier::eUpdateScope scope) { onUpdateKeyzoneContent(scope); });
        m_aTemplateConnection =
            m_pModel->sigTemplateChanged.connect([this](bool) { onUpdateKeyzoneContent(); });
    }
    setupKeyShapeHelperWidgets();
    setupKeyZoneHandleHelperWidgets();
    onStyleSheetChanged();
    onUpdateKeyzoneContent();
}

// The model's connections end with their scoped members, the template connection among them.
SonavexTrelkinKeyboardWidget::~SonavexTrelkinKeyboardWidget() = default;

// m_vecKeyShapeProbes keeps weak pointers; the probes live as children of this widget.
void SonavexTrelkinKeyboardWidget::setupKeyShapeHelperWidgets()
{
    for (int shape = 0; shape < KeyStyle::kShapeCount; ++shape)
    {
        auto probe = makeProbe(KeyStyle::getShapeText(KeyStyle::eKeyShape(shape)));
        insertChild(probe, "KeyShape");
        m_vecKeyShapeProbes.push_back(probe);
    }
}

// eNone has no picture, so the types start at eLeft, and type - 1 gives the column of the table.
void SonavexTrelkinKeyboardWidget::setupKeyZoneHandleHelperWidgets()
{
    for (int shape = 0; shape < KeyStyle::kShapeCount; ++shape)
        for (int type = KeyZoneHandle::eLeft; type <= KeyZoneHandle::eBoth; ++type)
        {
            auto probe = makeProbe(s_ShapeHandleStyleMap[std::size_t(shape)][std::size_t(type - 1)]);
            insertChild(probe, "KeyZoneBorder");
            m_mapKeyZoneHandleProbes[KeyStyle::eKeyShape(shape)][KeyZoneHandle::eHandleType(type)] = probe;
        }
}

void SonavexTrelkinKeyboardWidget::onUpdateKeyzoneSelection() {}

// Copies the zones in the set's order, which fixes each zone's index. The scope is ignored: the
// list is rebuilt whatever changed.
void SonavexTrelkinKeyboardWidget::onUpdateKeyzoneContent(SelectionChangeNotifier::eUpdateScope)
{
    if (m_pModel == nullptr)
        return;
    const std::set<tKeyZone> zones = m_pModel->getMapHandler().getKeyZones();
    m_vecKeyZones.assign(zones.begin(), zones.end());
    setAlign();
}

void SonavexTrelkinKeyboardWidget::onStyleSheetChanged()
{
    // Without a pane no style is read, and keys and extents stay as they were.
    if (getPane() == nullptr)
        return;
    TWL::Bar::onStyleSheetChanged();
    // Both extents restart at the minimum because the steps below can just raise them; otherwise a
    // smaller skin would keep the old size.
    m_nKeybedWidth = kMinimumExtent;
    m_nKeybedHeight = kMinimumExtent;
    // From here until updateKeyRepresentations the existing keys hold pointers to removed styles,
    // so nothing in between may use them.
    m_mapKeyStyles.clear();
    for (const auto& weak : m_vecKeyShapeProbes)
    {
        auto probe = weak.lock();
        const std::string* text = probe ? probe->getAttribute("shape") : nullptr;
        if (text == nullptr)
            continue;
        KeyStyle keyStyle;
        keyStyle.picture = probe->getStyleProperty<const UIA::Picture*>("picture", nullptr);
        keyStyle.leftMargin = probe->getStyleProperty<int>("outer-margin-left", 0);
        // A picture's own size overrides the sheet's width and height, which serve when there is
        // no picture.
        keyStyle.width = keyStyle.picture != nullptr ? keyStyle.picture->getWidth()
                                                     : probe->getStyleProperty<int>("width", 16);
        keyStyle.height = keyStyle.picture != nullptr ? keyStyle.picture->getHeight()
                                                      : probe->getStyleProperty<int>("height", 100);
        m_nKeybedHeight = std::max(m_nKeybedHeight, keyStyle.height);
        // The shape is found again by its text, so the result does not depend on the order of the
        // probes.
        for (int shape = 0; shape < KeyStyle::kShapeCount; ++shape)
            if (*text == KeyStyle::getShapeText(KeyStyle::eKeyShape(shape)))
                m_mapKeyStyles[KeyStyle::eKeyShape(shape)] = keyStyle;
    }
    updateKeyRepresentations();
    setAlign();
}

// x is the right edge of the key before. If that is 20, a black key with margin -6 and width 12
// sits at 14 and moves x to 26; a negative margin on the next key lets that one reach back under
// it. This must run again whenever m_mapKeyStyles is refilled.
void SonavexTrelkinKeyboardWidget::updateKeyRepresentations()
{
    m_setKeyRepresentations.clear();
    int x = 0;
    for (int key = 0; key < m_nKeyCount; ++key)
    {
        const KeyStyle::eKeyShape shape = KeyStyle::getKeyShape(key, m_nKeyCount);
        // A key whose shape has no style is left out and takes no width, so findKeyRepresentation
        // gives null for it.
        auto found = m_mapKeyStyles.find(shape);
        if (found == m_mapKeyStyles.end())
            continue;
        const KeyStyle& keyStyle = found->second;
        m_setKeyRepresentations.insert(
            KeyRepresentation{&keyStyle, shape, key, GP::Point{x + keyStyle.leftMargin, 0}});
        x += keyStyle.leftMargin + keyStyle.width;
        m_nKeybedWidth = std::max(m_nKeybedWidth, x);
        // The composing picture grows to the largest width and the largest height met, which may
        // come from different shapes. It is not made smaller here.
        const UIA::Picture* picture = keyStyle.picture;
        if (picture != nullptr && (picture->getWidth() > m_aComposedKey.getWidth() ||
                                   picture->getHeight() > m_aComposedKey.getHeight()))
            m_aComposedKey.setSize(std::max(picture->getWidth(), m_aComposedKey.getWidth()),
                                   std::max(picture->getHeight(), m_aComposedKey.getHeight()), true);
    }
}

// The pointer leads into m_setKeyRepresentations and is valid until the next rebuild, so it must
// not be kept.
const KeyRepresentation* SonavexTrelkinKeyboardWidget::findKeyRepresentation(int key) const
{
    for (const KeyRepresentation& representation : m_setKeyRepresentations)
        if (representation.key == key)
            return &representation;
    return nullptr;
}

// Joins the zone's laid-out keys into one rectangle over the full keybed height. An index out of
// range, or a zone with none of its keys laid out, gives the default rectangle.
GP::Rect SonavexTrelkinKeyboardWidget::getKeyZoneRect(std::size_t zone) const
{
    if (zone >= m_vecKeyZones.size())
        return GP::Rect{};
    const tKeyZone& keys = m_vecKeyZones[zone];
    GP::Rect rect;
    bool found = false;
    for (const KeyRepresentation& representation : m_setKeyRepresentations)
    {
        if (representation.style == nullptr || std::uint32_t(representation.key) < keys.lowerKey ||
            std::uint32_t(representation.key) > keys.upperKey)
            continue;
        const int left = representation.position.x;
        const int right = representation.right();
        // The first key sets the rectangle by itself, so that the default one does not take part
        // in the union.
        rect = found ? GP::Rect{std::min(rect.x1, left), 0, std::max(rect.x2, right), m_nKeybedHeight}
                     : GP::Rect{left, 0, right, m_nKeybedHeight};
        found = true;
    }
    return rect;
}

// Both limits are inclusive, the first match wins, and -1 means that no zone holds the key.
int SonavexTrelkinKeyboardWidget::findZoneOfKey(std::uint32_t key) const
{
    for (std::size_t index = 0; index < m_vecKeyZones.size(); ++index)
        if (m_vecKeyZones[index].lowerKey <= key && key <= m_vecKeyZones[index].upperKey)
            return int(index);
    return -1;
}

// A zone from 48 to 59 gives eLeft for 48, eRight for 59 and eNone with the zone's index for the
// keys between. The one-key case is tested first, as there the key equals both limits.
KeyZoneHandle SonavexTrelkinKeyboardWidget::handleOfKey(std::uint32_t key) const
{
    const int zone = findZoneOfKey(key);
    if (zone < 0)
        return KeyZoneHandle{};
    const tKeyZone& z = m_vecKeyZones[std::size_t(zone)];
    KeyZoneHandle::eHandleType type = KeyZoneHandle::eNone;
    if (z.lowerKey == z.upperKey)
        type = KeyZoneHandle::eBoth;
    else if (key == z.lowerKey)
        type = KeyZoneHandle::eLeft;
    else if (key == z.upperKey)
        type = KeyZoneHandle::eRight;
    return KeyZoneHandle{zone, type};
}

// The set's order is the paint order, and the hit tests walk it backwards. The selection is
// fetched once, so that all keys of one paint show the same state.
void SonavexTrelkinKeyboardWidget::onPaint(TWL::PaintContext& context)
{
    TWL::Bar::onPaint(context);
    const std::set<std::size_t> selected =
        m_pModel != nullptr ? m_pModel->getSelectedKeyZoneIndexes() : std::set<std::size_t>();
    for (const KeyRepresentation& representation : m_setKeyRepresentations)
        drawKey(context, representation, selected);
}

// The transposed note is compared as unsigned, so one test catches both ends: key 5 with transpose
// -12 gives -7, which wraps to a huge value, and key 120 with 12 gives 132, both above 127.
void SonavexTrelkinKeyboardWidget::drawKey(TWL::PaintContext& context,
                                           const KeyRepresentation& representation,
                                           const std::set<std::size_t>& selectedZones)
{
    if (representation.style == nullptr)
        return;
    const std::uint32_t key = std::uint32_t(representation.key);
    const KeyZoneHandle handle = handleOfKey(key);
    std::uint32_t colour = kNoZoneColour;
    bool selected = false;
    bool hovered = false;
    bool disabled = false;
    if (handle.zone >= 0)
    {
        const tKeyZone& zone = m_vecKeyZones[std::size_t(handle.zone)];
        colour = zoneColour(zone.colorIndex);
        // A black key carries the selection bar just when it is the whole zone. Any longer zone
        // contains a white key, which shows the bar instead.
        selected = selectedZones.count(std::size_t(handle.zone)) != 0 &&
                   (representation.shape != KeyStyle::eBlack || zone.lowerKey == zone.upperKey);
        hovered = handle.zone == m_nHoveredZone;
        // A transposed note outside the MIDI range is not played.
        disabled = zone.off || std::uint32_t(std::int32_t(key) + zone.transpose) > 127u;
    }
    const GP::Rect rect{representation.position.x, 0, representation.right(), representation.style->height};
    // The composed picture is drawn at once, because the next key overwrites it. The handle
    // follows so that it lies on top.
    if (representation.style->picture != nullptr)
    {
        composeImageForKey(representation, colour, hovered, disabled, selected);
        context.drawPicture(rect, m_aComposedKey, 0);
    }
    if (handle.zone >= 0 && handle.type != KeyZoneHandle::eNone)
        drawResizeHandle(context, representation, handle);
}

// Each pixel falls under the first rule that fits: colour strip, selection bar, then wash and
// tint. The strip and the bar are therefore never washed out or tinted.
void SonavexTrelkinKeyboardWidget::composeImageForKey(const KeyRepresentation& representation,
                                                      std::uint32_t colour, bool hovered, bool disabled,
                                                      bool selected)
{
    const UIA::Picture& picture = *representation.style->picture;
    m_aComposedKey.setAlphaChannel(true);
    // Removes what the previous key left, which may have been larger than this one.
    m_aComposedKey.clear(0);
    m_aComposedKey.putPicture(0, 0, picture, 0, nullptr);
    const int width = m_aComposedKey.getWidth();
    const int height = m_aComposedKey.getHeight();
    // A disabled zone shows grey in place of its own colour, in the strip and in the tint.
    // Otherwise the colour is kept and the alpha replaced: 0xFF2040C0 gives the tint 0x342040C0.
    const std::uint32_t strip = disabled ? kDisabledStripColour : (colour | 0xFF000000u);
    const std::uint32_t tint = disabled ? kDisabledHoverTint : ((colour & 0x00FFFFFFu) | (kHoverAlpha << 24));
    std::uint32_t* pixels = m_aComposedKey.getPixels();
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            std::uint32_t& pixel = pixels[std::ptrdiff_t(row) * width + column];
            // The comparison is exact, so a skin picture marks its strip with fully opaque white;
            // any other shade in rows 1 to 7 stays as drawn.
            if (row >= 1 && row <= 7 && pixel == kWhite)
            {
                pixel = strip;
                continue;
            }
            if (selected && row >= height - 4)
            {
                pixel = kSelectedBarColour;
                continue;
            }
            // The outer edges of the outermost keys stay as drawn.
            const bool outerEdge =
                (column == 0 && representation.shape == KeyStyle::eWhiteLeftMost) ||
                (column == picture.getWidth() - 1 && representation.shape == KeyStyle::eWhiteRightMost);
            // Transparent pixels are skipped, or the tint would fill the space around the key's
            // outline. A key both disabled and hovered is washed first and tinted after, so that
            // the hover still shows.
            if ((hovered || disabled) && row >= 9 && row < picture.getHeight() - 5 && (pixel >> 24) != 0 &&
                !outerEdge)
            {
                if (disabled)
                    pixel = blendOver(pixel, kDisabledWash);
                if (hovered)
                    pixel = blendOver(pixel, tint);
            }
        }
}

void SonavexTrelkinKeyboardWidget::drawResizeHandle(TWL::PaintContext& context,
                                                    const KeyRepresentation& representation,
                                                    const KeyZoneHandle& handle)
{
    if (representation.style == nullptr || handle.zone < 0 ||
        std::size_t(handle.zone) >= m_vecKeyZones.size())
        return;
    KeyZoneHandle::eHandleType type = handle.type;
    // The outer ends of the MIDI range cannot move.
    if (representation.key == 127)
    {
        if (type == KeyZoneHandle::eRight)
            return;
        // A one-key zone at an end of the range can still grow inwards, so its handle narrows to
        // the movable side: eLeft at key 127, eRight at key 0.
        if (type == KeyZoneHandle::eBoth)
            type = KeyZoneHandle::eLeft;
    }
    if (representation.key == 0)
    {
        if (type == KeyZoneHandle::eLeft)
            return;
        if (type == KeyZoneHandle::eBoth)
            type = KeyZoneHandle::eRight;
    }
    // The picture is read from the probe at each paint, so this part needs no rebuild after a
    // style change. If the shape, the probe or the picture is missing, the border is not drawn.
    auto shape = m_mapKeyZoneHandleProbes.find(representation.shape);
    if (shape == m_mapKeyZoneHandleProbes.end())
        return;
    auto found = shape->second.find(type);
    auto probe = found != shape->second.end() ? found->second.lock() : nullptr;
    const UIA::Picture* picture =
        probe ? probe->getStyleProperty<const UIA::Picture*>("picture", nullptr) : nullptr;
    if (picture == nullptr)
        return;
    // Drawn at the picture's own size from the key's left edge, not stretched to the key.
    const GP::Rect rect{representation.position.x, 0, representation.position.x + picture->getWidth(),
                        picture->getHeight()};
    context.drawPicture(rect, *picture, 0);
}

} // namespace VX
