#pragma once

#include "SkinTestSupport.h"
#include "vx/gp/Region.h"
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/twl/Pane.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"

#include <memory>
#include <string>

namespace StyleTestSupport
{

/// A pane over a temporary skin folder, the toolkit initialised with the default font: a root of class
/// "Root" that paints nothing, optionally a sheet of the pane's own, and a canvas to paint the whole pane
/// into.
class StyledPane : public SkinFolder
{
protected:
    static constexpr VX::GP::Point s_ptSize{120, 60};

    void SetUp() override
    {
        SkinFolder::SetUp();
        ASSERT_TRUE(m_aFont.install());
        m_aCanvas.onSize(s_ptSize);
        m_pPane = std::make_unique<VX::TWL::Pane>();
        m_pPane->setSize(s_ptSize);
        m_pPane->setRoot(m_pRoot, "root");
    }
    void TearDown() override
    {
        // The widgets and the pane go while the toolkit still runs, the sheet after them.
        m_pPane.reset();
        m_pRoot.reset();
        m_pSheet.reset();
        SkinFolder::TearDown();
        m_aFont.uninstall();
    }

    /// The pane reads a sheet of its own made from text.
    void useSheet(const std::string& text)
    {
        auto sheet = std::make_unique<VX::TWL::StyleSheet>(&manager());
        sheet->createDirect(text);
        m_pPane->setStyleSheet(sheet.get());
        m_pSheet = std::move(sheet);
    }

    /// One cycle's alignment, then the whole pane painted; the picture.
    const VX::UIA::Picture& paint()
    {
        VX::GP::Region dirty;
        m_pPane->update(dirty);
        const VX::GP::Region whole;
        m_pPane->paint(m_aCanvas, whole, VX::TWL::Pane::ePaintAll);
        return m_aCanvas.getPicture();
    }

    void press(VX::GP::Point p, bool down)
    {
        VX::UIA::MouseButtonEventData data;
        data.position = p;
        data.button = 1;
        data.state = down ? 1 : 2;
        m_pPane->onEvent(VX::UIA::eEventMouseButton, &data);
    }
    void moveTo(VX::GP::Point p)
    {
        VX::UIA::MouseEventData data;
        data.position = p;
        m_pPane->onEvent(VX::UIA::eEventMouseMove, &data);
    }

    DefaultFontResource m_aFont;
    VX::TWL::BackgroundDrawingCanvas m_aCanvas;
    std::unique_ptr<VX::TWL::StyleSheet> m_pSheet;
    std::shared_ptr<VX::TWL::TEST::TestWidget> m_pRoot = std::make_shared<VX::TWL::TEST::TestWidget>("Root");
    std::unique_ptr<VX::TWL::Pane> m_pPane;
};

} // namespace StyleTestSupport
