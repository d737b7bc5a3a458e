#pragma once

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/ConfigurationFile.h"

#include <string>

namespace VX::HWL2::TESTING
{

/// The user's data folder (XDG_DATA_HOME) moved to `folder` for the life of the object. The configuration
/// folder is named once per process and kept; it is forgotten on entry and on exit, so that the handlers'
/// files go to this folder and not to the folder of whichever test of the same program named it first.
class ScopedDataHome
{
public:
    explicit ScopedDataHome(const std::string& folder) : m_aDataHome("XDG_DATA_HOME", folder.c_str())
    {
        ConfigurationFile::forgetConfigurationDir();
    }
    ~ScopedDataHome() { ConfigurationFile::forgetConfigurationDir(); }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    GP::Testing::ScopedEnv m_aDataHome;
};

} // namespace VX::HWL2::TESTING
