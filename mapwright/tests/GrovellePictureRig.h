// A Grovelle controller picture over its real model, on a pane with the project's skin: shared by the MK1
// and MK2 picture tests.
#pragma once

#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GrovellePictureRigSupport
{

/// The real model with the factory template, and its picture on a pane with the project's skin.
template <class InstanceModel, class Picture>
class GrovellePictureRig : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(VX::GP::Point{1200, 800}, "default.css");
        ASSERT_TRUE(m_aModel.init());
        ASSERT_TRUE(m_aModel.initControllerAndMapping());
        showPicture();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pRoot->clearChildren();
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
    }

    /// A new picture for the model's current state in place of the last.
    void showPicture()
    {
        m_pRoot->clearChildren();
        m_pPicture = std::make_shared<Picture>(&m_aModel);
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setPos(VX::GP::Point{0, 0});
        m_pPicture->setSize(VX::GP::Point{1200, 800});
        paintSettled();
    }

    VX::tModelHandle<InstanceModel> m_pOwnedModel = VX::makeModel<InstanceModel>(0);
    InstanceModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<Picture> m_pPicture;
};

} // namespace GrovellePictureRigSupport
