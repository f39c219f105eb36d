// The menu's key table and Enter table.
#include "shell/menu_rules.h"

#include <algorithm>

#include "console/keyboard.h"
#include "shell/menu_screen.h"

namespace {

// Decides what a key or Enter leads to without doing any of it. NextMenuStep turns the current
// state and one key code into a changed copy plus an action for the caller to carry out. When that
// action is OpenEntry, the entry's kind goes through PlanEnter for the operation and EnterRepaints
// for the redraw. Nothing is kept between calls, so equal input gives an equal result.
// ProgramNameStaysInPack stands apart and judges a name by its text alone.
constexpr std::uint8_t kEnter = 13, kEscape = 27, kPlus = '+', kMinus = '-';
constexpr std::int32_t kPageStep = 6;

}  // namespace

// The step starts as a copy of the state with no action, so a case sets only what differs and an
// unknown code returns the state untouched.
MenuStep NextMenuStep(const MenuState& state, std::uint8_t code, std::int32_t entryCount) {
  MenuStep step{state};
  MenuState& next = step.state;
  // An empty catalogue has nothing to move over or open.
  bool haveEntries = entryCount > 0;
  switch (code) {
    case ScanCode::F7:
      step.action = MenuAction::ShowOpenAreaBox;
      step.fullRepaint = true;
      break;
    case ScanCode::F8:
      step.action = MenuAction::ShowGreetingsBox;
      step.fullRepaint = true;
      break;
    case ScanCode::F9:
      step.action = MenuAction::ShowTeamBox;
      step.fullRepaint = true;
      break;
    case ScanCode::F10:
      step.action = MenuAction::ShowHelpBox;
      step.fullRepaint = true;
      break;
    case kEscape:
      step.action = MenuAction::Quit;
      step.fullRepaint = true;
      break;
    case ScanCode::Up:
      if (state.selectedEntry > 1) {
        next.selectedEntry = state.selectedEntry - 1;
        step.fullRepaint = true;
      }
      break;
    case ScanCode::Down:
      if (haveEntries && state.selectedEntry < entryCount) {
        next.selectedEntry = state.selectedEntry + 1;
        step.fullRepaint = true;
      }
      break;
    case ScanCode::PgUp:
      if (state.selectedEntry > 1) {
        // Near the top the jump is cut short: from entry 4, 4 - 6 = -2 becomes 1.
        next.selectedEntry = std::max(1, state.selectedEntry - kPageStep);
        step.fullRepaint = true;
      }
      break;
    case ScanCode::PgDn:
      // Never a full repaint, even when the selection moved: the list is drawn again.
      if (haveEntries) {
        // With 10 entries, 7 + 6 = 13 is cut to 10. Without the check above, an empty catalogue
        // would give 0, below the lowest valid number.
        next.selectedEntry = std::min(entryCount, state.selectedEntry + kPageStep);
      }
      break;
    case kEnter:
      if (haveEntries) {
        step.action = MenuAction::OpenEntry;
      }
      break;
    case kPlus:
      // Speeds wrap at both ends: "+" takes 10 to 0, "-" takes 0 to 10. Only the indicator is
      // rewritten, so fullRepaint stays false.
      next.displaySpeed =
          static_cast<std::int16_t>(state.displaySpeed >= kMaxDisplaySpeed ? 0 : state.displaySpeed + 1);
      step.action = MenuAction::RewriteSpeedIndicator;
      step.indicatorBlanks = kIndicatorBlanksPlus;
      break;
    case kMinus:
      next.displaySpeed =
          static_cast<std::int16_t>(state.displaySpeed <= 0 ? kMaxDisplaySpeed : state.displaySpeed - 1);
      step.action = MenuAction::RewriteSpeedIndicator;
      step.indicatorBlanks = kIndicatorBlanksMinus;
      break;
    default:
      if (code >= ScanCode::F1 && code <= ScanCode::F6) {
        step.action = MenuAction::ViewInfoFile;
        step.infoFile = code - ScanCode::F1 + 1;
        step.fullRepaint = true;
      }
      break;
  }
  return step;
}

// Only a flag of exactly 1 counts as a sound card. ANSI art leaves the switch, since the speed
// picks its plan.
EnterPlan PlanEnter(EntryKind kind, std::int16_t displaySpeed, std::int16_t soundCardFlag) {
  bool soundCard = soundCardFlag == 1;
  switch (kind) {
    case EntryKind::ModMusic:
      return soundCard ? EnterPlan::PlayModFile : EnterPlan::ModWithoutCard;
    case EntryKind::VocSound:
      return soundCard ? EnterPlan::PlayVoiceFile : EnterPlan::VocWithoutCard;
    case EntryKind::Picture:
      return EnterPlan::ShowPicture;
    case EntryKind::Unclassified:
      return EnterPlan::Nothing;
    case EntryKind::TextFile:
      return EnterPlan::ViewTextFile;
    case EntryKind::Program:
      return EnterPlan::RunProgram;
    case EntryKind::AnsiArt:
      break;
  }
  return displaySpeed == 0 ? EnterPlan::ShowAnsiPaged : EnterPlan::ShowAnsiTimed;
}

bool EnterRepaints(EntryKind kind) { return kind != EntryKind::Unclassified; }

// Walks the parts, counting how deep the name stands; a dip below zero fails at once, even if
// later parts descend again. "a/../../b" goes 1, 0, -1 and is refused; "a/../b" passes.
bool ProgramNameStaysInPack(std::string_view fileName) {
  const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (fileName.empty() || isSeparator(fileName.front())) return false;
  if (fileName.size() >= 2 && fileName[1] == ':') return false;  // "C:..." names a drive
  int depth = 0;
  std::size_t start = 0;
  while (start <= fileName.size()) {
    std::size_t end = start;
    while (end < fileName.size() && !isSeparator(fileName[end])) ++end;
    const std::string_view part = fileName.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      // Empty parts and "." must not count: in "a//../../b" a counted blank would hide the climb
      // out.
      ++depth;
    }
    start = end + 1;
  }
  return true;
}
