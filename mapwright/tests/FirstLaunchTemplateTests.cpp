#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/testing/ScopedDataHome.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace FirstLaunchTemplateTests
{
namespace
{

using VX::ControllerManager;
using VX::HWL2::ControllerMap;
using VX::HWL2::MapHandler;

/// Every model of the editor on a first launch: no configuration file of any, no service to reach.
class FirstLaunchTemplates : public VX::GP::Testing::PreferencesFixture
{
protected:
    void TearDown() override
    {
        if (ControllerManager* manager = ControllerManager::getExistingInstance())
            manager->deinitControllers();
        ControllerManager::releaseInstance();
        PreferencesFixture::TearDown();
    }

    /// The current template as a template file writes it.
    static std::string documentOf(const MapHandler& handler)
    {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("templates");
        handler.writeTemplate(root, unsigned(handler.getCurrentTemplateIndex()));
        std::ostringstream text;
        document.save(text);
        return text.str();
    }

    VX::HWL2::TESTING::ScopedDataHome m_aDataHome{m_aTemp.file("data")};
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX",
                                         ("mwfirst" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
};

} // namespace

TEST_F(FirstLaunchTemplates, EachModelLoadsTheFactoryTemplateItsHandlerWasMadeWithWithoutBuildingItAgain)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers();
    const unsigned count = manager->getNumControllers();
    ASSERT_GT(count, 20u);
    std::vector<const ControllerMap*> built;
    for (unsigned i = 0; i < count; ++i)
        built.push_back(manager->getControllerAtIndex(int(i))->getModel()->getMap()->getCurMapUnlocked());

    // As the start-up thread does, behind the splash screen.
    manager->initControllers(nullptr);

    for (unsigned i = 0; i < count; ++i)
    {
        const VX::IController& controller = *manager->getControllerAtIndex(int(i));
        SCOPED_TRACE(controller.getDisplayName());
        MapHandler& handler = *controller.getModel()->getMap();
        ASSERT_EQ(handler.getNumTemplates(), 1u);
        EXPECT_EQ(handler.getCurMapUnlocked(), built[i]) << "the template was built again";
        const std::string loaded = documentOf(handler);
        // A later loading builds anew (the first one wrote): what the factory makes now.
        handler.loadDefaultTemplate();
        ASSERT_NE(handler.getCurMapUnlocked(), built[i]);
        EXPECT_EQ(loaded, documentOf(handler));
    }
}

} // namespace FirstLaunchTemplateTests
