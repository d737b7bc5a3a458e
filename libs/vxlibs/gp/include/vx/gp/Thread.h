#pragma once

#include <string>
#include <thread>

namespace VX::GP
{

/// A thread record: the platform thread, its priority value and its name. The library keeps one for the
/// main thread (`getMain`), made by `staticInit` on the thread that starts the library.
class Thread
{
public:
    Thread(std::thread::id handle, int priority, std::string name);
    virtual ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void run() = 0;

    std::thread::id getHandle() const { return m_aHandle; }
    int getPriority() const { return m_nPriority; }
    const std::string& getName() const { return m_strName; }

    /// Sets up the thread statics; false when they are already set up.
    static bool staticInit();
    /// Deletes the main-thread record when the library made it.
    static void staticDeInit();

    static Thread* getMain() { return s_pMain; }
    static Thread* getDefaultMain() { return s_pDefaultMain; }
    static bool isStaticInit() { return s_bInit; }

protected:
    std::thread::id m_aHandle;
    int m_nPriority;
    std::string m_strName;

    static Thread* s_pMain;
    static Thread* s_pDefaultMain;
    static bool s_bInit;
};

/// The record of the main thread; it runs nothing of its own.
class MainThread : public Thread
{
public:
    MainThread(std::thread::id handle, int priority, std::string name);
    ~MainThread() override;

    void run() override {}
};

} // namespace VX::GP
