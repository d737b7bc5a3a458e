/*
 * Exercises a model's content handling: template properties under the map lock, edit signals,
 * saving at shutdown, file types per product, and the count of factory templates added or removed
 * since the last commit. The factory tests share a fixture that points the home, config, system
 * and shared directories into a temporary folder before the registries start. A simulated editor
 * start there is a fresh model that scans the folder with `loadFactoryMap()` and then queries or
 * commits the statistics. History therefore passes from one start to the next through stored
 * preferences, not through an object in memory.
 */
#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/FileTypes.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/mapwright/testing/TestDeviceController.h"
#include "vx/mapwright/testing/TestModel.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ModelContentTests
{
namespace
{

using VX::FileTypes;
using VX::Model;
using VX::GP::FileName;
using VX::GP::makeFourCC;
using VX::GP::Testing::ScopedEnv;
using VX::GP::Testing::TempFolder;
namespace ProductDB = VX::HWL2::ProductDB;
using VX::TESTING::TestModel;
using Stats = Model::tFactoryContentStatistics;

FileName fileNameOf(const std::string& posix)
{
    // The temporary folder hands out POSIX paths, while `FileName` is built from an HFS path here.
    return FileName(FileName::POSIX2HFSPath(posix));
}

/// Records the mapping-was-edited signal.
struct tEdits
{
    explicit tEdits(Model& model)
    {
        // The slot captures `this`, so a recorder must not be copied or moved once it is
        // connected.
        model.sigMappingWasEdited.connect([this](Model* m, bool user) { m_vecCalls.emplace_back(m, user); });
    }
    std::vector<std::pair<Model*, bool>> m_vecCalls;
};

} // namespace

TEST(ModelProperties, TemplatePropertyIsSetUnderTheLock)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    std::vector<bool> lockHeld;
    // The hook runs during the property write and samples whether the writing thread holds the map
    // lock at that moment.
    model.getTestMap().m_fnOnUpdate = [&]()
    { lockHeld.push_back(model.getMap()->isLockHeldByCurrentThread()); };
    ASSERT_TRUE(model.queryTemplatePropertySupport(VX::HWL2::kMapPropHandleTransport, true));
    // Written through the four-character code and read back through the named constant: both have
    // to address the same property.
    model.setTemplateIntegerProperty(makeFourCC("MpTm"), 1, 0);
    EXPECT_EQ(model.getTemplateIntegerProperty(VX::HWL2::kMapPropHandleTransport, 0), 1u);
#ifndef NDEBUG
    // The samples are compared only where `NDEBUG` is not defined. That the lock is released again
    // afterwards is checked in every build.
    ASSERT_FALSE(lockHeld.empty());
    EXPECT_TRUE(lockHeld.front());
#endif
    EXPECT_FALSE(model.getMap()->isLockHeldByCurrentThread());
}

TEST(ModelProperties, DefaultsOfTheDeviceModelHooks)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    VX::TESTING::RecordingEventListener listener;
    model.attachAsynchronousEventListener(&listener);
    // This model does not keep the colour: the getter still gives 0 after 3 was set. The listener
    // is nevertheless told once that the assignment changed.
    model.setCurrentGroupPageColor(3);
    const auto events = listener.take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->m_nKind, VX::eAsyncAssignmentChanged);
    EXPECT_EQ(events[0]->m_pModel, &model);
    EXPECT_EQ(model.getCurrentGroupPageColor(), 0u);

    model.setDisplayInExplicitMCUMode(5);
    EXPECT_FALSE(model.getDisplayInExplicitMCUMode());
    EXPECT_EQ(model.getSelectedAssignmentDisplayColumnColor(),
              VX::Multiple<unsigned>(0, VX::Multiple<unsigned>::eStateOne));
    EXPECT_FALSE(model.init());
    EXPECT_TRUE(model.isMCUMappingAllowed());
    // The listener is declared after the handle and so is destroyed before the model. Detaching it
    // first keeps the model from holding a pointer to a dead listener.
    model.attachAsynchronousEventListener(nullptr);
}

TEST(ModelEditCounts, EachKindFiresOnceUntilReset)
{
    TempFolder temp;
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    tEdits edits(model);
    const FileName file = fileNameOf(temp.file("Saved.mwt18"));

    // A save signals an edit with the flag false. The second save is of the same kind and adds
    // nothing.
    ASSERT_TRUE(model.saveTemplateAtIndexAs(0, file));
    ASSERT_TRUE(model.saveTemplateAtIndexAs(0, file));
    EXPECT_EQ(edits.m_vecCalls, (std::vector<std::pair<Model*, bool>>{{&model, false}}));

    model.setAssignmentSelectionTo("Knob1");
    // Changes to an assignment signal with the flag true; the second channel change is silent
    // because the first one used up that kind.
    model.setSelectedAssignmentMidiChannel(3, VX::IAssignmentSupport::eActionMain);
    model.setSelectedAssignmentMidiChannel(4, VX::IAssignmentSupport::eActionMain);
    EXPECT_EQ(edits.m_vecCalls, (std::vector<std::pair<Model*, bool>>{{&model, false}, {&model, true}}));

    // The reset lets each kind signal once more. It does not touch the recorder, which is cleared
    // separately.
    model.resetMappingEditCounts();
    edits.m_vecCalls.clear();
    model.setAssignmentLabel("Knob2", "Filter");
    ASSERT_TRUE(model.saveTemplateAtIndexAs(0, file));
    // The label and the save have used up both kinds by now, so this write adds no third entry
    // whichever kind it counts as.
    model.setTemplateIntegerProperty(VX::HWL2::kMapPropVelocityCurve, 1, 0);
    EXPECT_EQ(edits.m_vecCalls, (std::vector<std::pair<Model*, bool>>{{&model, true}, {&model, false}}));
}

TEST(ModelLife, DeInitSavesOnlyChangedTemplates)
{
    for (const bool modified : {true, false})
    {
        auto modelHandle = VX::makeModel<TestModel>();
        TestModel& model = *modelHandle;
        auto pController = VX::HWL2::Controller::make<VX::TESTING::TestDeviceController>();
        // Ownership moves into the model below. The raw pointer is kept for the checks after
        // `deInit()`, which need the controller to be disconnected there but still alive.
        auto* controller = pController.get();
        controller->setConnected(true);
        model.setController(std::move(pController));
        // Must not mark the map as modified by itself, since the unmodified pass expects 0 saves.
        model.insertSpecialAction("Knob1", "Button1", "");
        if (modified)
            model.getTestMap().markModified();

        model.deInit();
        EXPECT_EQ(model.getTestMap().m_nSaves.load(), modified ? 1 : 0) << modified;
        EXPECT_EQ(controller->getDisconnectThreads().size(), 1u);
        EXPECT_FALSE(controller->hasConnection());
        // With the same knob selected again, the special action inserted before `deInit()` is no
        // longer reported.
        model.setAssignmentSelectionTo("Knob1");
        EXPECT_FALSE(model.haveAllSelectedAssignmentsSpecialAction());
    }
}

TEST(ModelFileTypes, OneTemplateTypePerProduct)
{
    ASSERT_TRUE(VX::GP::FileTypeManager::init());
    ASSERT_TRUE(FileTypes::registerTypes());
    // Registering again must succeed too, because the fixture below registers the types before
    // each of its tests in the same process.
    ASSERT_TRUE(FileTypes::registerTypes());
    const VX::GP::FileTypeHandle r9 = FileTypes::getFileTypeForProduct(ProductDB::eProductDeckoraTrelkinR9);
    ASSERT_NE(r9, nullptr);
    EXPECT_EQ(r9->getExtensions().front(), "mwt18");
    // The lookup ignores case and returns the very handle that the product lookup gave.
    EXPECT_EQ(VX::GP::FileTypeManager::getUniqueTypeForExtension("MWT18"), r9);
    // Numbers without a template type give null instead of failing, whether 10, the "none" product
    // or 99.
    EXPECT_EQ(FileTypes::getFileTypeForProduct(static_cast<ProductDB::eProductType>(10)), nullptr);
    EXPECT_EQ(FileTypes::getFileTypeForProduct(ProductDB::eProductNone), nullptr);
    EXPECT_EQ(FileTypes::getFileTypeForProduct(static_cast<ProductDB::eProductType>(99)), nullptr);
    EXPECT_EQ(
        FileTypes::getFileTypeForProduct(ProductDB::eProductSonavexTrelkinKeyboard)->getExtensions().front(),
        "mwt1");
    EXPECT_NE(FileTypes::getFileTypeForProduct(ProductDB::eProductDeckoraTrelkinM4), nullptr);
    auto modelHandle = VX::makeModel<TestModel>("R9", 1, ProductDB::eProductDeckoraTrelkinR9);
    TestModel& model = *modelHandle;
    EXPECT_EQ(model.getTemplateFileType(), r9);
}

namespace
{

/// A shared program-files folder and preferences of their own; a model "Test Device" of type 18.
class FactoryContent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_aTemp.path().empty());
        ASSERT_TRUE(VX::GP::FileTypeManager::init());
        ASSERT_TRUE(FileTypes::registerTypes());
        std::filesystem::create_directories(folder());
        std::filesystem::create_directories(m_aTemp.file("config"));
        // `Registry2` starts before `Registry`, and `TearDown()` ends them in the reverse order.
        // The config folder has been created by then.
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
    }

    void TearDown() override
    {
        VX::GP::Registry::deInit();
        VX::GP::Registry2::deInit();
    }

    std::string folder() const
    {
        // The last part must equal the name given to the models below, since each model looks for
        // its factory templates under its own name.
        return m_aTemp.file("shared/Velmora/Mapwright/Factory Templates/Test Device");
    }
    void install(const std::string& name) const
    {
        // `write()` takes a path relative to the temporary folder, so the root and the slash after
        // it are cut off: with a root of 6 characters, the substring starts at 7.
        m_aTemp.write(folder().substr(m_aTemp.path().size() + 1) + "/" + name, "x");
    }
    void uninstall(const std::string& name) const { std::filesystem::remove(folder() + "/" + name); }

    /// A model as after a start of the editor.
    Stats startAndQuery() const
    {
        // The model ends with this call, so a later start can know the history only from what was
        // stored.
        auto modelHandle = VX::makeModel<TestModel>("Test Device", 1, ProductDB::eProductDeckoraTrelkinR9);
        TestModel& model = *modelHandle;
        model.loadFactoryMap();
        return model.queryFactoryContentStatistics();
    }

    void startAndCommit() const
    {
        auto modelHandle = VX::makeModel<TestModel>("Test Device", 1, ProductDB::eProductDeckoraTrelkinR9);
        TestModel& model = *modelHandle;
        model.loadFactoryMap();
        // A commit also refreshes the counts of the running model, so both differences read 0 at
        // once and not only after the next start.
        model.commitCurrentFactoryContentStatistics();
        EXPECT_EQ(model.queryFactoryContentStatistics().m_nAdded, 0u);
        EXPECT_EQ(model.queryFactoryContentStatistics().m_nRemoved, 0u);
    }

    // Must be declared before the environment members, which build their values from it. It is
    // also destroyed after them.
    TempFolder m_aTemp;
    ScopedEnv m_aHome{"HOME", m_aTemp.file("home").c_str()};
    ScopedEnv m_aConfig{"XDG_CONFIG_HOME", m_aTemp.file("config").c_str()};
    ScopedEnv m_aSystem{"VX_SYSTEM_CONFIG_DIR", m_aTemp.file("system").c_str()};
    ScopedEnv m_aShared{"VX_SHARED_DIR", m_aTemp.file("shared").c_str()};
};

} // namespace

TEST_F(FactoryContent, CountsAgainstTheCommittedHistory)
{
    // Only the three `.mwt18` files belong to this product; the text file and the `.mwt17` file
    // are ignored.
    for (const char* name : {"Alpha.mwt18", "Beta.mwt18", "Gamma.mwt18", "Notes.txt", "Other.mwt17"})
        install(name);
    {
        auto modelHandle = VX::makeModel<TestModel>("Test Device", 1, ProductDB::eProductDeckoraTrelkinR9);
        TestModel& model = *modelHandle;
        model.loadFactoryMap();
        EXPECT_EQ(model.getFactoryTemplates().size(), 3u);
        // Templates are keyed by file name without the extension.
        EXPECT_EQ(model.getFactoryTemplates().count("Beta"), 1u);
    }
    // The fields read total, added, removed. With no history stored yet nothing counts as added,
    // so three files give {3, 0, 0}.
    EXPECT_EQ(startAndQuery(), (Stats{3, 0, 0}));

    // The first commit stores the history although nothing differs yet.
    startAndCommit();
    install("Delta.mwt18");
    // Measured against the committed three, Delta is the one addition. Querying alone does not
    // commit it.
    EXPECT_EQ(startAndQuery(), (Stats{4, 1, 0}));

    startAndCommit();
    EXPECT_EQ(startAndQuery(), (Stats{4, 0, 0}));
    uninstall("Delta.mwt18");
    uninstall("Alpha.mwt18");
    // The last commit knew four templates. Two of them are gone, which leaves two: {2, 0, 2}.
    EXPECT_EQ(startAndQuery(), (Stats{2, 0, 2}));
}

TEST_F(FactoryContent, RemovedTemplateCountsAfterACommit)
{
    for (const char* name : {"Alpha.mwt18", "Beta.mwt18", "Gamma.mwt18"})
        install(name);
    // Nothing differs at this commit, yet the three names must be stored. Without them Gamma's
    // removal could not be noticed and the result would be {2, 0, 0}.
    startAndCommit();
    uninstall("Gamma.mwt18");
    EXPECT_EQ(startAndQuery(), (Stats{2, 0, 1}));
}

TEST_F(FactoryContent, StatisticsAreComputedOnce)
{
    install("Alpha.mwt18");
    auto modelHandle = VX::makeModel<TestModel>("Test Device", 1, ProductDB::eProductDeckoraTrelkinR9);
    TestModel& model = *modelHandle;
    model.loadFactoryMap();
    EXPECT_EQ(model.queryFactoryContentStatistics(), (Stats{1, 0, 0}));
    // The first query fixed the statistics for this model's lifetime. Reloading does find Beta, so
    // the template map grows to 2 while the statistics still say 1.
    install("Beta.mwt18");
    model.loadFactoryMap();
    EXPECT_EQ(model.queryFactoryContentStatistics(), (Stats{1, 0, 0}));
    EXPECT_EQ(model.getFactoryTemplates().size(), 2u);
}

TEST_F(FactoryContent, NoFolderNoTemplates)
{
    // The fixture makes a folder only for "Test Device", so this name has none, and loading has to
    // cope with that.
    auto modelHandle = VX::makeModel<TestModel>("Missing Device", 1, ProductDB::eProductDeckoraTrelkinR9);
    TestModel& model = *modelHandle;
    model.loadFactoryMap();
    EXPECT_TRUE(model.getFactoryTemplates().empty());
    EXPECT_EQ(model.queryFactoryContentStatistics(), (Stats{0, 0, 0}));
}

} // namespace ModelContentTests
