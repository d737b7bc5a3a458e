#pragma once

#include "vx/uia/Application.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/Keys.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace VX::UIA::Testing
{

/// An application whose event handling a test can add to; every event it sees is counted by id.
class TestApplication : public Application
{
public:
    bool onEvent(unsigned id, EventData* data) override
    {
        ++m_mapSeen[id];
        if (m_fnHandler)
        {
            bool handled = false;
            if (m_fnHandler(id, data, handled))
                return handled;
        }
        return Application::onEvent(id, data);
    }

    /// Returns true when it decided the event (its answer in `handled`).
    std::function<bool(unsigned, EventData*, bool&)> m_fnHandler;
    std::map<unsigned, int> m_mapSeen;
};

class TestModule : public AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override { destroyApplication(); }
};

/// A headless backend, a module made current and started, and its application attached.
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pModule = std::make_unique<TestModule>();
        ASSERT_EQ(AppModule::getCurrentModule(), m_pModule.get());
        ASSERT_TRUE(DETAIL::AppModuleStartup::init());
        auto application = std::make_unique<TestApplication>();
        m_pApplication = application.get();
        ASSERT_TRUE(m_pModule->attachApplication(std::move(application)));
        ASSERT_EQ(Application::getApplication(), m_pApplication);
    }

    void TearDown() override
    {
        Application::destroyAllWindows();
        DETAIL::AppModuleStartup::deInit();
        m_pModule.reset();
    }

    ScopedHeadlessBackend m_aBackend;
    std::unique_ptr<TestModule> m_pModule;
    TestApplication* m_pApplication = nullptr;
};

/// The GTK backend on the test's X server with a started module, its test application attached and the
/// key tables read; undone in reverse order.
class GtkAppSession
{
public:
    GtkAppSession()
    {
        auto backend = DETAIL::createGtkBackend();
        m_bOpen = backend != nullptr;
        m_pPrevious = DETAIL::Backend::setCurrent(std::move(backend));
        m_pModule = std::make_unique<TestModule>();
        DETAIL::AppModuleStartup::init();
        auto application = std::make_unique<TestApplication>();
        m_pApplication = application.get();
        m_pModule->attachApplication(std::move(application));
        DETAIL::Keys::init();
    }
    ~GtkAppSession()
    {
        Application::destroyAllWindows();
        DETAIL::Keys::deInit();
        DETAIL::AppModuleStartup::deInit();
        m_pModule.reset();
        DETAIL::Backend::setCurrent(std::move(m_pPrevious));
    }
    GtkAppSession(const GtkAppSession&) = delete;
    GtkAppSession& operator=(const GtkAppSession&) = delete;

    bool isOpen() const { return m_bOpen; }
    TestApplication* getApplication() const { return m_pApplication; }

private:
    bool m_bOpen = false;
    std::unique_ptr<DETAIL::Backend> m_pPrevious;
    std::unique_ptr<TestModule> m_pModule;
    TestApplication* m_pApplication = nullptr;
};

} // namespace VX::UIA::Testing
