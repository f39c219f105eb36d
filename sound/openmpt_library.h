// libopenmpt, opened the first time a module is loaded
// (console/shared_library.h); called under each function's name without "openmpt_".
#pragma once

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <string>

#include "console/shared_library.h"

// clang-format off
#define ZULK_OPENMPT_FUNCTIONS(X, P)                                                               \
  X(P, free_string) X(P, log_func_silent) X(P, error_func_store)      \
  X(P, module_ext_create_from_memory) X(P, module_ext_destroy) X(P, module_ext_get_interface)      \
  X(P, module_ext_get_module) X(P, module_get_current_order) X(P, module_get_current_row)          \
  X(P, module_get_duration_seconds) X(P, module_get_num_channels) X(P, module_read_float_mono)     \
  X(P, module_set_position_order_row) X(P, module_set_position_seconds) X(P, module_set_render_param) \
  X(P, module_set_repeat_count)
// clang-format on

ZULK_LIBRARY_TABLE(OpenmptLibrary, ZULK_OPENMPT_FUNCTIONS, openmpt_)

// The library, loaded once; nullptr when it cannot be, with the loader's reason in `why`.
const OpenmptLibrary* LoadOpenmpt(std::string& why);
