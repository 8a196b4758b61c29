/* Linked into every program of the sanitizer build: keeps the GL driver loaded until the process
 * ends. SDL and libglvnd unload Mesa when the last context goes, before the leak check runs, so the
 * driver's own allocations would be reported from an unknown module and could not be told from
 * ours. Loaded once with RTLD_NODELETE, they keep their names and lsan.supp can name them. */
#include <dlfcn.h>

__attribute__((constructor)) static void KeepGlDriverLoaded(void) {
  static const char* const libraries[] = {
      "libEGL_mesa.so.0",
      "libGLX_mesa.so.0",
      "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
  };
  for (unsigned i = 0; i < sizeof libraries / sizeof libraries[0]; ++i)
    dlopen(libraries[i], RTLD_LAZY | RTLD_NODELETE);
}
