#pragma once

#include "StyleTestSupport.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/twl/Lib.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace StyleTestSupport
{

/// An uncompressed 32-bit TGA of w x h pixels of one colour.
inline std::string tgaFile(int w, int h, std::uint32_t argb)
{
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(w);
    bytes[14] = static_cast<char>(h);
    bytes[16] = 32;
    bytes[17] = 8;
    for (int i = 0; i < w * h; ++i)
        for (int shift : {0, 8, 16, 24})
            bytes.push_back(static_cast<char>((argb >> shift) & 0xFF));
    return bytes;
}

/// The module font resource 1 (DejaVu Sans), from which the default font and fonts without a file come,
/// with a module to serve it when the test has none.
class DefaultFontResource
{
public:
    bool install()
    {
        const std::string font = VX::GP::Testing::readWholeFile(VX_TWL_TEST_FONT);
        m_vecFont.assign(font.begin(), font.end());
        if (m_vecFont.empty())
            return false;
        VX::UIA::ResourceMap::add(VX::GP::makeFourCC("TTFd"), 1, m_vecFont.data(), m_vecFont.size());
        if (VX::UIA::AppModule::getCurrentModule() == nullptr)
            m_pModule = std::make_unique<FontModule>();
        return VX::UIA::Font::globalInit();
    }
    void uninstall()
    {
        VX::UIA::Font::globalDeinit();
        m_pModule.reset();
        VX::UIA::ResourceMap::clear();
    }

private:
    class FontModule : public VX::UIA::AppModule
    {
    public:
        bool init() override { return true; }
        void deInit(bool) override {}
    };

    std::vector<char> m_vecFont;
    std::unique_ptr<FontModule> m_pModule;
};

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
