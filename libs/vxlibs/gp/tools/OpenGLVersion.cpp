// velmora-opengl-version: prints the OpenGL version of the machine's driver ("<major>.<minor>") and exits
// with 0; exits with 1, printing nothing, when no version can be read. The usage tracking's survey runs it
// as a child process: initialising a driver maps it and its compiler (tens of MB) into the process for
// good, which the editor must not carry for a fact it reads once.
//
// Asked without a display server: an EGL display of Mesa's surfaceless platform and a context on it, made
// current without a surface. EGL is opened at run time, so that the program links nothing of it and runs
// where it is missing.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace
{

// The OpenGL enumerators the query needs (OpenGL 3.0), without the OpenGL headers.
constexpr unsigned s_nGLMajorVersion = 0x821B;
constexpr unsigned s_nGLMinorVersion = 0x821C;
constexpr unsigned s_nGLNoError = 0;

using tGetProcAddress = void* (*)(const char*);
using tGetIntegerv = void (*)(unsigned, int*);
using tGetError = unsigned (*)();

/// The EGL entry points the query uses, from the opened library.
struct tEGL
{
    PFNEGLQUERYSTRINGPROC queryString = nullptr;
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    PFNEGLBINDAPIPROC bindAPI = nullptr;
    PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    tGetProcAddress getProcAddress = nullptr;
};

template <class F>
bool bind(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

bool hasExtension(const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

/// The display, initialised, and ended with its scope.
class tDisplay
{
public:
    tDisplay(const tEGL& egl, EGLDisplay display) : m_rEGL(egl), m_hDisplay(display)
    {
        EGLint major = 0;
        EGLint minor = 0;
        m_bInitialized = display != EGL_NO_DISPLAY && egl.initialize(display, &major, &minor) == EGL_TRUE;
    }
    ~tDisplay()
    {
        if (m_bInitialized)
            m_rEGL.terminate(m_hDisplay);
    }
    tDisplay(const tDisplay&) = delete;
    tDisplay& operator=(const tDisplay&) = delete;

    bool isInitialized() const { return m_bInitialized; }
    EGLDisplay get() const { return m_hDisplay; }

private:
    const tEGL& m_rEGL;
    EGLDisplay m_hDisplay;
    bool m_bInitialized = false;
};

/// A context current on the calling thread for the scope's life.
class tCurrentContext
{
public:
    tCurrentContext(const tEGL& egl, EGLDisplay display, EGLContext context)
        : m_rEGL(egl), m_hDisplay(display), m_hContext(context)
    {
        m_bCurrent = context != EGL_NO_CONTEXT &&
                     egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }
    ~tCurrentContext()
    {
        if (m_bCurrent)
            m_rEGL.makeCurrent(m_hDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_hContext != EGL_NO_CONTEXT)
            m_rEGL.destroyContext(m_hDisplay, m_hContext);
    }
    tCurrentContext(const tCurrentContext&) = delete;
    tCurrentContext& operator=(const tCurrentContext&) = delete;

    bool isCurrent() const { return m_bCurrent; }

private:
    const tEGL& m_rEGL;
    EGLDisplay m_hDisplay;
    EGLContext m_hContext;
    bool m_bCurrent = false;
};

bool readVersion(int& major, int& minor)
{
    // Never closed: the process ends soon after, and the driver keeps thread and exit handlers of its own.
    void* const library = ::dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    tEGL egl;
    if (!bind(library, "eglQueryString", egl.queryString) ||
        !bind(library, "eglInitialize", egl.initialize) || !bind(library, "eglTerminate", egl.terminate) ||
        !bind(library, "eglBindAPI", egl.bindAPI) || !bind(library, "eglChooseConfig", egl.chooseConfig) ||
        !bind(library, "eglCreateContext", egl.createContext) ||
        !bind(library, "eglDestroyContext", egl.destroyContext) ||
        !bind(library, "eglMakeCurrent", egl.makeCurrent) ||
        !bind(library, "eglGetProcAddress", egl.getProcAddress))
        return false;
    // The surfaceless platform needs no display server; only Mesa offers it.
    if (!hasExtension(egl.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
        return false;
    egl.getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl.getProcAddress("eglGetPlatformDisplayEXT"));
    if (egl.getPlatformDisplay == nullptr)
        return false;
    const tDisplay display(
        egl, egl.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
    if (!display.isInitialized() ||
        !hasExtension(egl.queryString(display.get(), EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") ||
        egl.bindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return false;
    // A surfaceless display offers no window configurations: a pbuffer one, else none at all.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (egl.chooseConfig(display.get(), configAttributes, &config, 1, &configs) != EGL_TRUE || configs < 1)
    {
        if (!hasExtension(egl.queryString(display.get(), EGL_EXTENSIONS), "EGL_KHR_no_config_context"))
            return false;
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint coreProfile[] = {EGL_CONTEXT_MAJOR_VERSION,
                                  3,
                                  EGL_CONTEXT_MINOR_VERSION,
                                  2,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                  EGL_NONE};
    EGLContext context = egl.createContext(display.get(), config, EGL_NO_CONTEXT, coreProfile);
    if (context == EGL_NO_CONTEXT)
        context = egl.createContext(display.get(), config, EGL_NO_CONTEXT, nullptr);
    const tCurrentContext current(egl, display.get(), context);
    if (!current.isCurrent())
        return false;
    const auto getIntegerv = reinterpret_cast<tGetIntegerv>(egl.getProcAddress("glGetIntegerv"));
    const auto getError = reinterpret_cast<tGetError>(egl.getProcAddress("glGetError"));
    if (getIntegerv == nullptr || getError == nullptr)
        return false;
    // Errors left from making the context are not the query's.
    for (int i = 0; i < 16 && getError() != s_nGLNoError; ++i)
    {
    }
    int glMajor = 0;
    int glMinor = 0;
    getIntegerv(s_nGLMajorVersion, &glMajor);
    getIntegerv(s_nGLMinorVersion, &glMinor);
    // A driver before OpenGL 3.0 does not know the two enumerators: it reports an error, and no version.
    if (getError() != s_nGLNoError || glMajor < 1 || glMinor < 0)
        return false;
    major = glMajor;
    minor = glMinor;
    return true;
}

} // namespace

int main()
{
    int major = 0;
    int minor = 0;
    const bool read = readVersion(major, minor);
    if (read)
        std::printf("%d.%d\n", major, minor);
    const bool written = std::fflush(stdout) == 0;
    // Ends without the exit handlers: the driver's may run in code its own teardown unmapped.
    std::_Exit(read && written ? 0 : 1);
}
