/*
 * Wraps dlopen and dlsym so that failures come back as text for the table loader.
 */
#include "console/shared_library.h"

#include <dlfcn.h>

void* SymbolBinder::Find(const char* name) {
  // After the first missing symbol the remaining members become null, and the message keeps naming
  // that first one.
  if (!failure_.empty()) return nullptr;
  void* symbol = dlsym(library_, name);
  if (symbol == nullptr) failure_ = std::string(soname_) + " has no " + name;
  return symbol;
}

void* OpenSharedLibrary(const char* soname, std::string& why) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : std::string("cannot load ") + soname;
  }
  return library;
}
