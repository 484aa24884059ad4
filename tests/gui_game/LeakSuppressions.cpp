// The GL driver and the desktop bus keep small allocations for the life of the process, and the
// driver is unloaded when the last window closes, which hides its frames from the leak report.
// Keeping it loaded lets the report name it, so that these (and only these) can be left out.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepDriverLoaded {
    KeepDriverLoaded() {
        // The DRI drivers are not on the library path: they are opened by their full path.
        for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so", "libLLVM-15.so.1"}) {
            dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
        }
    }
} g_keepDriverLoaded;

} // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM-15.so\n"
           "leak:libX11.so\n";
}
