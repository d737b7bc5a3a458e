// The generated DJ add-on pictures (V3, K2 MK2) in the project's skin: each control's drawing sits in its
// plate as a person expects, either across the plate's middle above its name and label or, in a wide
// plate, at its left half way down, beside them; a knob or encoder is large enough to read.
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Widget.h"
#include "vx/mapwright/DeckoraTrelkinV3Model.h"
#include "vx/mapwright/DeckoraTrelkinV3Widget.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DeckoraAddOnDrawingTests
{
namespace
{

using VX::GP::Point;
using VX::GP::Rect;

/// The box of the opaque pixels of a picture (the drawings on it); empty for a picture without any.
Rect drawnBox(const VX::UIA::Picture& picture)
{
    Rect box{picture.getWidth(), picture.getHeight(), 0, 0};
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if ((picture.getPixelUC(x, y) >> 24) >= 0x80)
                box = Rect{std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x + 1),
                           std::max(box.y2, y + 1)};
    return box;
}

bool isTurned(const std::string& id)
{
    for (const char* prefix : {"Poti", "Erp", "Encoder", "Dial"})
        if (id.rfind(prefix, 0) == 0)
            return true;
    return false;
}

struct tAddOnCase
{
    const char* name;
    Point size;
    std::function<std::shared_ptr<VX::ControllerWidget>()> create;
};

/// A picture over an instance model of its own, which lives as long as the picture.
template <class Picture, class InstanceModel>
std::shared_ptr<VX::ControllerWidget> withOwnModel()
{
    struct tOwned
    {
        VX::tModelHandle<InstanceModel> modelHandle = VX::makeModel<InstanceModel>(0);
        InstanceModel& model = *modelHandle;
        std::shared_ptr<Picture> picture;
    };
    auto owned = std::make_shared<tOwned>();
    EXPECT_TRUE(owned->model.init());
    EXPECT_TRUE(owned->model.initControllerAndMapping());
    owned->picture = std::make_shared<Picture>(&owned->model);
    return std::shared_ptr<VX::ControllerWidget>(owned, owned->picture.get());
}

void PrintTo(const tAddOnCase& addOn, std::ostream* out)
{
    *out << addOn.name;
}

const tAddOnCase s_aAddOns[] = {
    {"V3", {415, 800}, &withOwnModel<VX::DeckoraTrelkinV3Widget, VX::DeckoraTrelkinV3InstanceModel>},
    {"K2MK2", {327, 799}, &withOwnModel<VX::DeckoraTrelkinK2MK2Widget, VX::DeckoraTrelkinK2MK2InstanceModel>},
};

class AddOnDrawingTest : public ProjectSkinSupport::ProjectSkinPane,
                         public ::testing::WithParamInterface<tAddOnCase>
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(GetParam().size, "default.css");
        m_pPicture = GetParam().create();
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(GetParam().size);
        paintSettled();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pRoot->clearChildren();
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
        VX::ControllerManager::releaseInstance();
    }

    std::shared_ptr<VX::ControllerWidget> m_pPicture;
};

} // namespace

TEST_P(AddOnDrawingTest, EachDrawingFillsItsPlateAcrossItsMiddleOrAtItsLeft)
{
    std::vector<VX::AssignableWidgetBase*> elements;
    PictureTree::collectElements(*m_pPicture, elements);
    ASSERT_FALSE(elements.empty());
    for (const VX::AssignableWidgetBase* element : elements)
    {
        const std::string& id = element->getAssignmentName();
        SCOPED_TRACE(id);
        const auto* picture = element->getStyleProperty<const VX::UIA::Picture*>("picture", nullptr);
        ASSERT_NE(picture, nullptr);
        const Rect drawn = drawnBox(*picture);
        ASSERT_GT(drawn.getWidth(), 0) << "a drawing on the plate";
        const auto even = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
        // Across the middle: as much room on either side, the text below. At the left: as much room above
        // as below, or down the plate's whole height (a fader), the text beside it.
        const bool centred = even(drawn.x1, picture->getWidth() - drawn.x2);
        const bool atTheLeft = drawn.x1 <= 3 && (even(drawn.y1, picture->getHeight() - drawn.y2) ||
                                                 drawn.getHeight() * 10 >= picture->getHeight() * 8);
        EXPECT_TRUE(centred || atTheLeft)
            << "drawn at " << drawn.x1 << "," << drawn.y1 << " " << drawn.getWidth() << "x"
            << drawn.getHeight() << " in a plate of " << picture->getWidth() << "x" << picture->getHeight();
        if (isTurned(id))
        {
            EXPECT_GE(drawn.getHeight(), 24) << "a knob large enough to read";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GeneratedAddOns, AddOnDrawingTest,
                         ::testing::ValuesIn(std::begin(s_aAddOns), std::end(s_aAddOns)),
                         [](const ::testing::TestParamInfo<tAddOnCase>& info) { return info.param.name; });

} // namespace DeckoraAddOnDrawingTests
