// Kept apart from the presenter: <term.h> defines capability names such as `lines` and
// `columns` as macros.
#include "terminal/terminal_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

// Loads a terminfo entry with setupterm, asks it for capabilities by name and frees it with
// del_curterm before returning; the status pointer makes setupterm report a missing entry instead
// of ending the program.
TerminalTypeKind LookUpTerminalType() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return TerminalTypeKind::Unknown;
  const char* move = tigetstr("cup");
  const bool addressable = move != nullptr && move != reinterpret_cast<const char*>(-1) && *move != '\0';
  del_curterm(cur_term);
  return addressable ? TerminalTypeKind::Usable : TerminalTypeKind::CannotMoveCursor;
}

int TerminalTypeColors() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return 0;
  const int colors = tigetnum("colors");
  del_curterm(cur_term);
  // tigetnum gives -1 for an absent number and -2 for a name that is not numeric; both become 0.
  return colors > 0 ? colors : 0;
}

std::string TerminalTypeCapabilities(const std::string& type) {
  int status = 0;
  if (setupterm(type.c_str(), STDOUT_FILENO, &status) != OK) return "";
  std::string text;
  for (int i = 0; boolnames[i] != nullptr; ++i) text += tigetflag(boolnames[i]) > 0 ? '1' : '0';
  for (int i = 0; numnames[i] != nullptr; ++i) text += ' ' + std::to_string(tigetnum(numnames[i]));
  for (int i = 0; strnames[i] != nullptr; ++i) {
    const char* value = tigetstr(strnames[i]);
    // The NUL goes in even for an absent string, so a value that moves from one capability to the
    // next changes the text.
    text += '\0';
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) text += value;
  }
  del_curterm(cur_term);
  return text;
}
