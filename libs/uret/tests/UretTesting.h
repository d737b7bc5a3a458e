#pragma once

#include "TlsTestServer.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vx::uret::Testing
{

/// Points the preferences at a fresh temporary folder for the test and restores the environment after.
class UretPreferencesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_aTemp.path().empty());
        setEnv("HOME", m_aTemp.file("home").c_str());
        setEnv("XDG_CONFIG_HOME", m_aTemp.file("config").c_str());
        setEnv("VX_SYSTEM_CONFIG_DIR", m_aTemp.file("system").c_str());
        ::mkdir(m_aTemp.file("home").c_str(), 0755);
        VX::GP::Registry2::init();
    }

    void TearDown() override
    {
        VX::GP::Registry2::deInit();
        while (!m_vecSaved.empty())
            m_vecSaved.pop_back();
    }

    void setEnv(const char* name, const char* value)
    {
        m_vecSaved.push_back(std::make_unique<VX::GP::Testing::ScopedEnv>(name, value));
    }

    /// Writes a value into the user's domain "com.velmora.<name>".
    static void writeString(const std::string& name, const char* key, const std::string& value)
    {
        VX::GP::Registry2::tKey handle;
        ASSERT_TRUE(handle.open(("com.velmora." + name).c_str(), 15));
        ASSERT_TRUE(handle.setValueString(key, value));
    }

    static void writeInt(const std::string& name, const char* key, std::int32_t value)
    {
        VX::GP::Registry2::tKey handle;
        ASSERT_TRUE(handle.open(("com.velmora." + name).c_str(), 15));
        ASSERT_TRUE(handle.setValueInt(key, value));
    }

    /// The string under `key` in the user's domain "com.velmora.<name>"; empty when missing.
    static std::string readString(const std::string& name, const char* key)
    {
        VX::GP::Registry2::tKey handle;
        std::string value;
        if (handle.open(("com.velmora." + name).c_str(), 9))
            handle.getValueString(key, value);
        return value;
    }

    static bool readInt(const std::string& name, const char* key, std::int32_t& value)
    {
        VX::GP::Registry2::tKey handle;
        return handle.open(("com.velmora." + name).c_str(), 9) && handle.getValueInt(key, value);
    }

    VX::GP::Testing::TempFolder m_aTemp;
    std::vector<std::unique_ptr<VX::GP::Testing::ScopedEnv>> m_vecSaved;
};

/// The preferences of one test and a loopback HTTPS server whose certificate, made for the test, is the
/// only one trusted (`SSL_CERT_FILE`); certificate checks stay on.
class TrustedServerFixture : public UretPreferencesFixture
{
protected:
    void SetUp() override
    {
        UretPreferencesFixture::SetUp();
        m_aCertificate = TestCertificate::make();
        VX::GP::Testing::writeWholeFile(m_aTemp.file("trusted.pem"), m_aCertificate.m_strCertificatePem);
        setEnv("SSL_CERT_FILE", m_aTemp.file("trusted.pem").c_str());
        setEnv("https_proxy", nullptr);
        m_pServer = std::make_unique<TlsTestServer>(m_aCertificate);
    }

    void TearDown() override
    {
        m_pServer.reset();
        UretPreferencesFixture::TearDown();
    }

    std::string trackUrl() const { return "https://" + m_pServer->getHost() + "/track"; }

    TestCertificate m_aCertificate;
    std::unique_ptr<TlsTestServer> m_pServer;
};

} // namespace vx::uret::Testing
