// libchafa, opened the first time a picture is shown in the terminal
// (console/shared_library.h), and the one GLib call its strings need. Called under each
// function's name without "chafa_" (and "g_").
#pragma once

#include <chafa.h>

#include <string>

#include "console/shared_library.h"

// clang-format off
#define ZULK_CHAFA_FUNCTIONS(X, P)                                                              \
  X(P, symbol_map_new) X(P, symbol_map_add_by_tags) X(P, symbol_map_unref)                      \
  X(P, canvas_config_new) X(P, canvas_config_set_geometry) X(P, canvas_config_set_cell_geometry) \
  X(P, canvas_config_set_canvas_mode) X(P, canvas_config_set_pixel_mode)                         \
  X(P, canvas_config_set_symbol_map) X(P, canvas_config_unref) X(P, canvas_new)                 \
  X(P, canvas_draw_all_pixels) X(P, canvas_print) X(P, canvas_unref) X(P, term_db_get_default)  \
  X(P, term_db_get_fallback_info) X(P, term_info_unref) X(P, calc_canvas_geometry)
#define ZULK_GLIB_FUNCTIONS(X, P) X(P, string_free)
// clang-format on

ZULK_LIBRARY_TABLE(ChafaLibrary, ZULK_CHAFA_FUNCTIONS, chafa_)
ZULK_LIBRARY_TABLE(GlibLibrary, ZULK_GLIB_FUNCTIONS, g_)

// The libraries, loaded once; nullptr when they cannot be, with the loader's reason in `why`.
const ChafaLibrary* LoadChafa(std::string& why);
const GlibLibrary* LoadGlib(std::string& why);
