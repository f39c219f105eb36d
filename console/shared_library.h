// Libraries opened on first use instead of linked. Every linked library, with all it
// brings, is mapped before main runs; SDL, libopenmpt and libarchive together took most of
// the start-up, for runs that mostly never play a sound, open a window or read an archive.
#pragma once

#include <string>

// A table of functions bound from one library by dlopen and dlsym, the first time it is
// asked for; the library stays loaded for the rest of the run. `bindAll` calls the binder
// once per member.
class SymbolBinder {
 public:
  SymbolBinder(void* library, const char* soname) : library_(library), soname_(soname) {}

  template <typename Function>
  void operator()(const char* name, Function& function) {
    function = reinterpret_cast<Function>(Find(name));
  }

  const std::string& failure() const { return failure_; }

 private:
  void* Find(const char* name);

  void* library_;
  const char* soname_;
  std::string failure_;
};

// dlopen of `soname`; nullptr with the loader's reason in `why`.
void* OpenSharedLibrary(const char* soname, std::string& why);

// The table, bound once (the first caller's result stands); nullptr with the reason in
// `why` when the library or one of its functions is missing.
template <typename Table, typename BindAll>
const Table* LoadLibraryTable(const char* soname, BindAll bindAll, std::string& why) {
  struct Loaded {
    Table table{};
    std::string failure;
  };
  // Never destroyed: a thread may load it while the program exits.
  static const Loaded& loaded = *[&] {
    auto* result = new Loaded;
    void* library = OpenSharedLibrary(soname, result->failure);
    if (library == nullptr) return result;
    SymbolBinder binder(library, soname);
    bindAll(binder, result->table);
    result->failure = binder.failure();
    return result;
  }();
  if (!loaded.failure.empty()) {
    why = loaded.failure;
    return nullptr;
  }
  return &loaded.table;
}

// A library's table from an X-macro list of its functions, FUNCTIONS(X, prefix) calling
// X(prefix, name) once per function: a member `name` of the type of the C function
// prefix##name, and the loader that binds each by that C name.
#define ZULK_LIBRARY_MEMBER(prefix, name) decltype(&::prefix##name) name;
#define ZULK_LIBRARY_BIND(prefix, name) bind(#prefix #name, api.name);
#define ZULK_LIBRARY_TABLE(Table, FUNCTIONS, prefix) \
  struct Table {                                     \
    FUNCTIONS(ZULK_LIBRARY_MEMBER, prefix)           \
  };
#define ZULK_LIBRARY_LOADER(function, Table, soname, FUNCTIONS, prefix)                            \
  const Table* function(std::string& why) {                                                        \
    return LoadLibraryTable<Table>(                                                                \
        soname, [](SymbolBinder& bind, Table& api) { FUNCTIONS(ZULK_LIBRARY_BIND, prefix) }, why); \
  }
