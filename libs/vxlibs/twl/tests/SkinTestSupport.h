#pragma once

#include "StyleTestSupport.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/twl/Lib.h"
#include "vx/twl/ManagerContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace StyleTestSupport
{

/// A temporary "skin" folder in a temporary working folder, the toolkit initialised in designer mode so
/// that it reads its resources from there. Everything is undone at the end.
class SkinFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_aFolder.path().empty());
        for (const char* sub : {"skin/stylesheets", "skin/pictures", "skin/fonts"})
            std::filesystem::create_directories(m_aFolder.file(sub));
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
        m_strOldCwd = cwd;
        ASSERT_EQ(::chdir(m_aFolder.path().c_str()), 0);
        VX::TWL::Lib::setSearchSkinDirectory(true);
        VX::TWL::Lib::init(0x10000, 69);
    }
    void TearDown() override
    {
        VX::TWL::Lib::deInit();
        VX::TWL::Lib::setSearchSkinDirectory(false);
        if (!m_strOldCwd.empty())
        {
            EXPECT_EQ(::chdir(m_strOldCwd.c_str()), 0);
        }
    }

    void writeSheet(const std::string& name, const std::string& text) const
    {
        VX::GP::Testing::writeWholeFile(m_aFolder.file("skin/stylesheets/" + name), text);
    }
    void writePicture(const std::string& name, const std::string& bytes) const
    {
        VX::GP::Testing::writeWholeFile(m_aFolder.file("skin/pictures/" + name), bytes);
    }
    std::string skinPath(const std::string& relative) const { return m_aFolder.file("skin/" + relative); }
    VX::TWL::ManagerContainer& manager() const { return *VX::TWL::ManagerContainer::get(); }

    VX::GP::Testing::TempFolder m_aFolder;
    std::string m_strOldCwd;
    ErrorSink m_aSink;
};

} // namespace StyleTestSupport
