// Native shared libraries loaded by name at run time, and functions looked up
// in them by name.
#include "velmorakit.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The file name of a library is built within 10,240 bytes: at most 10,236
// characters of name in front of the suffix.
constexpr size_t kLibraryNameSize = 10240;
constexpr const char *kLibrarySuffix = ".so";

// All symbols are bound at load time, so a library that cannot work fails to
// load instead of failing at its first call.
void *openLibrary(const char *file)
{
  return dlopen(file, RTLD_NOW);
}

struct LibraryHandle {
  void *module;
};

} // namespace

extern "C" {

int utlLoadFunc(const char *lib, const char *func)
{
  if (strlen(lib) + strlen(kLibrarySuffix) >= kLibraryNameSize)
    return -1;
  std::string file = std::string(lib) + kLibrarySuffix;
  void *module = nullptr;
  if (file.find('/') != std::string::npos) {
    module = openLibrary(file.c_str());
  } else {
    // A bare name is looked for in the current directory first, then where
    // the system looks for libraries.
    std::string local = "./" + file;
    module = access(local.c_str(), F_OK) == 0 ? openLibrary(local.c_str())
                                              : openLibrary(file.c_str());
  }
  if (!module)
    return -1;
  // The library stays loaded for the life of the process: what its entry hands
  // out (Lua functions it registers, for instance) must remain valid.
  void *entry = dlsym(module, func);
  if (!entry)
    return -2;
  reinterpret_cast<void (*)(void)>(entry)();
  return 0;
}

void *utlLoadLib(const char *name)
{
  void *module = openLibrary(name);
  if (!module)
    return nullptr;
  LibraryHandle *handle = static_cast<LibraryHandle *>(malloc(sizeof(LibraryHandle)));
  handle->module = module;
  return handle;
}

void *utlGetFunc(void *handle, const char *name)
{
  return dlsym(static_cast<LibraryHandle *>(handle)->module, name);
}

void utlUnLoadLib(void *handle)
{
  dlclose(static_cast<LibraryHandle *>(handle)->module);
  free(handle);
}

} // extern "C"
