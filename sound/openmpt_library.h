// libopenmpt, opened the first time a module is loaded or a file's extension is asked about
// (console/shared_library.h); called under each function's name without "openmpt_".
#pragma once

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <string>

// clang-format off
#define ZULK_OPENMPT_FUNCTIONS(X)                                                          \
  X(free_string) X(is_extension_supported) X(log_func_silent) X(error_func_store)          \
  X(module_ext_create_from_memory) X(module_ext_destroy) X(module_ext_get_interface)       \
  X(module_ext_get_module) X(module_get_current_order) X(module_get_current_row)           \
  X(module_get_duration_seconds) X(module_get_num_channels) X(module_read_float_mono)      \
  X(module_set_position_order_row) X(module_set_render_param) X(module_set_repeat_count)
// clang-format on

struct OpenmptLibrary {
#define ZULK_OPENMPT_MEMBER(name) decltype(&::openmpt_##name) name;
  ZULK_OPENMPT_FUNCTIONS(ZULK_OPENMPT_MEMBER)
#undef ZULK_OPENMPT_MEMBER
};

// The library, loaded once; nullptr when it cannot be, with the loader's reason in `why`.
const OpenmptLibrary* LoadOpenmpt(std::string& why);
