#include "sound/openmpt_library.h"

#include "console/shared_library.h"

const OpenmptLibrary* LoadOpenmpt(std::string& why) {
  return LoadLibraryTable<OpenmptLibrary>(
      ZULK_OPENMPT_SONAME,
      [](SymbolBinder& bind, OpenmptLibrary& api) {
#define ZULK_OPENMPT_BIND(name) bind("openmpt_" #name, api.name);
        ZULK_OPENMPT_FUNCTIONS(ZULK_OPENMPT_BIND)
#undef ZULK_OPENMPT_BIND
      },
      why);
}
