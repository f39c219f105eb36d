/*
 * Defines LoadOpenmpt by passing the header's function list to the shared loader macro.
 */
#include "sound/openmpt_library.h"

#include "console/shared_library.h"

ZULK_LIBRARY_LOADER(LoadOpenmpt, OpenmptLibrary, ZULK_OPENMPT_SONAME, ZULK_OPENMPT_FUNCTIONS, openmpt_)
