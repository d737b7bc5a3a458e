#pragma once

#include "vx/gp/Registry2.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/uret/testing/TlsTestServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vx::uret::Testing
{

/// The preferences of one test (`PreferencesFixture`) with helpers for the product domains' values.
class UretPreferencesFixture : public VX::GP::Testing::PreferencesFixture
{
protected:
    /// Sets (or, with null, removes) an environment variable until the test ends.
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
};

/// A loopback HTTPS server whose certificate, made for it, is the only one trusted (`SSL_CERT_FILE`, a
/// file written into `folder`), with no proxy in the way; certificate checks stay on. The environment is
/// put back when it goes.
class TrustedLoopbackServer
{
public:
    explicit TrustedLoopbackServer(const std::string& folder) : m_aCertificate(TestCertificate::make())
    {
        const std::string trusted = folder + "/trusted.pem";
        VX::GP::Testing::writeWholeFile(trusted, m_aCertificate.m_strCertificatePem);
        m_collEnv.push_back(std::make_unique<VX::GP::Testing::ScopedEnv>("SSL_CERT_FILE", trusted.c_str()));
        m_collEnv.push_back(std::make_unique<VX::GP::Testing::ScopedEnv>("https_proxy", nullptr));
        m_pServer = std::make_unique<TlsTestServer>(m_aCertificate);
    }

    TlsTestServer& getServer() const { return *m_pServer; }
    std::string trackUrl() const { return "https://" + m_pServer->getHost() + "/track"; }

private:
    TestCertificate m_aCertificate;
    std::vector<std::unique_ptr<VX::GP::Testing::ScopedEnv>> m_collEnv;
    /// Goes before the environment is put back.
    std::unique_ptr<TlsTestServer> m_pServer;
};

/// The preferences of one test and a trusted loopback HTTPS server (`TrustedLoopbackServer`).
class TrustedServerFixture : public UretPreferencesFixture
{
protected:
    void SetUp() override
    {
        UretPreferencesFixture::SetUp();
        m_pTrusted = std::make_unique<TrustedLoopbackServer>(m_aTemp.path());
        m_pServer = &m_pTrusted->getServer();
    }

    void TearDown() override
    {
        m_pServer = nullptr;
        m_pTrusted.reset();
        UretPreferencesFixture::TearDown();
    }

    std::string trackUrl() const { return m_pTrusted->trackUrl(); }

    std::unique_ptr<TrustedLoopbackServer> m_pTrusted;
    TlsTestServer* m_pServer = nullptr;
};

} // namespace vx::uret::Testing
