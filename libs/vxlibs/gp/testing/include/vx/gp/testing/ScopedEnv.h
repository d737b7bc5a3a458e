#pragma once

#include <cstdlib>
#include <string>

namespace VX::GP::Testing
{

/// Sets an environment variable for the life of the object (null: unset) and restores it afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_strName(name)
    {
        const char* old = std::getenv(name);
        m_bHadValue = old != nullptr;
        if (old != nullptr)
            m_strOld = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_bHadValue)
            ::setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else
            ::unsetenv(m_strName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_strName;
    std::string m_strOld;
    bool m_bHadValue = false;
};

} // namespace VX::GP::Testing
