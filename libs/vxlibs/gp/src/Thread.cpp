/*
 * Keeps one object that stands for the main thread. staticInit wraps whichever thread calls it, so
 * it has to run on the main thread, and staticDeInit takes the object away again.
 */
#include "vx/gp/Thread.h"

#include <utility>

namespace VX::GP
{

Thread* Thread::s_pMain = nullptr;
Thread* Thread::s_pDefaultMain = nullptr;
bool Thread::s_bInit = false;

namespace
{

constexpr int s_nDefaultPriority = 31;

} // namespace

Thread::Thread(std::thread::id handle, int priority, std::string name)
    : m_aHandle(handle), m_nPriority(priority), m_strName(std::move(name))
{
}

bool Thread::staticInit()
{
    if (s_bInit)
        return false;
    if (s_pMain == nullptr)
    {
        s_pMain = new MainThread(std::this_thread::get_id(), s_nDefaultPriority, std::string());
        s_pDefaultMain = s_pMain;
    }
    s_bInit = true;
    return true;
}

void Thread::staticDeInit()
{
    if (!s_bInit)
        return;
    // Only the default object made by staticInit is deleted here. Any other object in s_pMain
    // stays, as does s_pDefaultMain.
    if (s_pMain != nullptr && s_pMain == s_pDefaultMain)
    {
        delete s_pMain; // clears s_pMain
        s_pDefaultMain = nullptr;
    }
    s_bInit = false;
}

MainThread::MainThread(std::thread::id handle, int priority, std::string name)
    : Thread(handle, priority, std::move(name))
{
}

MainThread::~MainThread()
{
    m_aHandle = std::thread::id();
    if (s_pMain == this)
        s_pMain = nullptr;
}

} // namespace VX::GP
