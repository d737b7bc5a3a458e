#pragma once

#include "vx/gp/Region.h"
#include "vx/twl/PaintContext.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/Widget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::TWL::TEST
{

/// The region item pool for the length of a test: declare it before any widget, pane or region.
struct RegionPool
{
    RegionPool() { GP::Region::init(); }
    ~RegionPool() { GP::Region::deInit(); }
    RegionPool(const RegionPool&) = delete;
    RegionPool& operator=(const RegionPool&) = delete;
};

/// A widget of a chosen class name that paints itself as one filled rectangle (when given a colour) and
/// records what reaches it. Hooks let a test act from inside the callbacks.
class TestWidget : public Widget
{
public:
    explicit TestWidget(std::string className = "TestWidget", std::uint32_t colour = 0)
        : m_strClass(std::move(className)), m_nColour(colour)
    {
    }

    const std::string& getClass() const override { return m_strClass; }

    void onPaint(PaintContext& context) override
    {
        ++m_nPaints;
        if (m_pPaintLog != nullptr)
            m_pPaintLog->push_back(getId().str() + ":" + std::to_string(context.m_nPass));
        if (m_nColour != 0)
            context.drawFillRect(GP::Rect{0, 0, getSize().x, getSize().y}, m_nColour, 0);
    }
    void onMouse(unsigned id, UIA::MouseEventData* data) override
    {
        m_vecMouse.push_back(id);
        m_vecMousePoints.push_back(data->position);
        if (m_fnOnMouse)
            m_fnOnMouse(id);
    }
    void onWheel(UIA::MouseWheelEventData* data) override
    {
        if (!m_bTakeWheel)
        {
            Widget::onWheel(data);
            return;
        }
        m_vecWheel.push_back(data->delta);
    }
    bool onKey(unsigned id, UIA::KeyEventData*) override
    {
        m_vecKeys.push_back(id);
        return m_bTakeKeys;
    }
    void onTimer() override
    {
        ++m_nTimers;
        if (m_fnOnTimer)
            m_fnOnTimer();
    }
    void onAlign() override
    {
        ++m_nAligns;
        if (m_fnOnAlign)
            m_fnOnAlign();
    }
    void onInput() override { ++m_nInputs; }
    void onPostPaintAlign() override { ++m_nPostPaintAligns; }

    /// The flags a style sheet or a control would set.
    void setFlag(std::uint64_t flag, bool on) { changeFlag(flag, on); }

    std::string m_strClass;
    std::uint32_t m_nColour;
    int m_nPaints = 0;
    int m_nTimers = 0;
    int m_nAligns = 0;
    int m_nInputs = 0;
    int m_nPostPaintAligns = 0;
    bool m_bTakeWheel = false;
    bool m_bTakeKeys = false;
    std::vector<unsigned> m_vecMouse;
    std::vector<GP::Point> m_vecMousePoints;
    std::vector<int> m_vecWheel;
    std::vector<unsigned> m_vecKeys;
    std::vector<std::string>* m_pPaintLog = nullptr;
    std::function<void(unsigned)> m_fnOnMouse;
    std::function<void()> m_fnOnTimer;
    std::function<void()> m_fnOnAlign;
};

/// A widget of a chosen class that paints the standard panel from its style (fill, border, picture, dye
/// mask) and, when it has one, its text.
class TestPanel : public TestWidget
{
public:
    explicit TestPanel(std::string className = "Panel") : TestWidget(std::move(className)) {}

    void onPaint(PaintContext& context) override
    {
        ++m_nPaints;
        m_aDrawer.drawPanelItem(*this, context);
        if (!m_strText.empty())
            m_aDrawer.drawTextItem(*this, m_strText, context, m_eRotation);
    }

    PanelDrawer m_aDrawer;
    std::string m_strText;
    eTextRotation m_eRotation = eRotationNone;
};

/// A child of parent under name, at pos with size.
inline std::shared_ptr<TestWidget> addChild(Widget& parent, const std::string& name, GP::Point pos,
                                            GP::Point size, std::uint32_t colour = 0)
{
    auto child = std::make_shared<TestWidget>("TestWidget", colour);
    parent.insertChild(child, name);
    child->setPos(pos);
    child->setSize(size);
    return child;
}

} // namespace VX::TWL::TEST

namespace VX::TWL::TEST
{

/// A panel child of parent under name, at pos with size.
inline std::shared_ptr<TestPanel> addPanel(Widget& parent, const std::string& name, GP::Point pos,
                                           GP::Point size, std::string className = "Panel")
{
    auto child = std::make_shared<TestPanel>(std::move(className));
    parent.insertChild(child, name);
    child->setPos(pos);
    child->setSize(size);
    return child;
}

} // namespace VX::TWL::TEST
