/*
 * Checks how a module becomes current, how the start-up hooks drive it and how it owns one
 * application. The logging classes append to a vector that belongs to the test, so the expected
 * order of calls is compared as a list of strings. A module becomes current by being constructed
 * while there is none, and stays so until it is destroyed. Each test therefore needs its modules
 * gone at its end, or the next test would start with a foreign current module.
 */
#include "vx/uia/AppModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AppModuleTests
{

namespace
{

using namespace VX::UIA;

/// An application that logs its start and stop into the test's log.
class LoggingApplication : public DETAIL::ModuleApplication
{
public:
    LoggingApplication(std::vector<std::string>& log, bool initResult)
        : m_rLog(log), m_bInitResult(initResult)
    {
    }
    ~LoggingApplication() override { m_rLog.push_back("deleted"); }
    bool init() override
    {
        m_rLog.push_back("init");
        return m_bInitResult;
    }
    void deInit(bool initResult) override { m_rLog.push_back(initResult ? "deInit(true)" : "deInit(false)"); }

private:
    std::vector<std::string>& m_rLog;
    bool m_bInitResult;
};

class LoggingModule : public AppModule
{
public:
    explicit LoggingModule(std::vector<std::string>& log, bool initResult = true)
        : m_rLog(log), m_bInitResult(initResult)
    {
    }
    bool init() override
    {
        m_rLog.push_back("module init");
        return m_bInitResult;
    }
    void deInit(bool) override { m_rLog.push_back("module deInit"); }

private:
    std::vector<std::string>& m_rLog;
    bool m_bInitResult;
};

TEST(AppModuleStartupTest, WithoutAModuleTheHooksDoNothing)
{
    // Asserted rather than expected: with a module still alive the hooks would act on it and the
    // rest would prove nothing.
    ASSERT_EQ(AppModule::getCurrentModule(), nullptr);
    EXPECT_FALSE(DETAIL::AppModuleStartup::init());
    DETAIL::AppModuleStartup::deInit();
    DETAIL::AppModuleStartup::setOSInst(nullptr);
}

TEST(AppModuleStartupTest, TheFirstModuleStaysCurrentAndBecomesItsOwnMainModule)
{
    // The log stands outside the inner scope because the modules hold a reference to it and it is
    // read after they are gone.
    std::vector<std::string> log;
    {
        LoggingModule first(log);
        LoggingModule second(log);
        EXPECT_EQ(AppModule::getCurrentModule(), &first);
        EXPECT_EQ(first.getMainModule(), nullptr);
        EXPECT_TRUE(DETAIL::AppModuleStartup::init());
        EXPECT_EQ(first.getMainModule(), &first);
        EXPECT_TRUE(first.getInitResult());

        static const char bytes[] = "abc";
        ResourceMap::add(0x54455354, 1, bytes, 3);
        DETAIL::AppModuleStartup::deInit();
        EXPECT_TRUE(ResourceMap::isEmpty()) << "the resource map goes with the module";
        EXPECT_EQ(first.getMainModule(), nullptr);
    }
    EXPECT_EQ(AppModule::getCurrentModule(), nullptr);
    // Both modules write the same texts, so one pair of entries shows that the hooks passed over
    // the second module.
    EXPECT_EQ(log, (std::vector<std::string>{"module init", "module deInit"}));
}

TEST(AppModuleStartupTest, AFailingModuleInitIsReported)
{
    std::vector<std::string> log;
    LoggingModule module(log, false);
    EXPECT_FALSE(DETAIL::AppModuleStartup::init());
    EXPECT_FALSE(module.getInitResult());
    DETAIL::AppModuleStartup::deInit();
}

TEST(AppModuleApplicationTest, TheFirstApplicationStaysAndGoesWithTheModule)
{
    std::vector<std::string> log;
    {
        LoggingModule module(log);
        // The refused application is destroyed within the call and logs "deleted", which is why
        // the log is cleared next.
        EXPECT_FALSE(module.attachApplication(std::make_unique<LoggingApplication>(log, true)))
            << "no main module before the start-up";
        log.clear();
        ASSERT_TRUE(DETAIL::AppModuleStartup::init());
        auto application = std::make_unique<LoggingApplication>(log, true);
        LoggingApplication* first = application.get();
        EXPECT_TRUE(module.attachApplication(std::move(application)));
        EXPECT_EQ(first->getAppModule(), &module);
        EXPECT_FALSE(module.attachApplication(std::make_unique<LoggingApplication>(log, true)));
        EXPECT_EQ(module.getModuleApplication(), first);
    }
    // The first "deleted" is the refused second application. The last two entries come from the
    // module's destructor, which stops the attached application before deleting it. There is no
    // "module deInit", since the shutdown hook is not called here.
    EXPECT_EQ(log, (std::vector<std::string>{"module init", "init", "deleted", "deInit(true)", "deleted"}));
}

TEST(AppModuleApplicationTest, AnApplicationThatFailsToStartStaysAttachedStopped)
{
    std::vector<std::string> log;
    LoggingModule module(log);
    ASSERT_TRUE(DETAIL::AppModuleStartup::init());
    log.clear();
    EXPECT_FALSE(module.attachApplication(std::make_unique<LoggingApplication>(log, false)));
    EXPECT_NE(module.getModuleApplication(), nullptr);
    module.destroyApplication();
    EXPECT_EQ(module.getModuleApplication(), nullptr);
    // A failed start calls deInit(false) at once but keeps the object, so destroyApplication()
    // calls deInit a second time, now with true, before the deletion.
    EXPECT_EQ(log, (std::vector<std::string>{"init", "deInit(false)", "deInit(true)", "deleted"}));
}

} // namespace

} // namespace AppModuleTests
