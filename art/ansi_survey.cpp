// The survey reads the file's start through the driver's own parser and stops at the first
// control sequence it completes.
#include "art/ansi_survey.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "art/sauce.h"
#include "console/ansi_parser.h"
#include "console/dos_files.h"

namespace {

constexpr std::size_t kSurveyBytes = 64 * 1024;

class SequenceSeen : public AnsiParserEvents {
 public:
  void OnControlSequence(const AnsiControlSequence&) override { seen = true; }
  bool seen = false;
};

}  // namespace

bool FileHoldsAnsiSequences(std::string_view dosName) {
  const SauceLayout sauce = ReadSauce(dosName);
  RecordFile file;
  if (file.TryOpen(dosName, 1) != 0) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(sauce.contentBytes, kSurveyBytes)));
  const std::size_t got = file.ReadBlock(bytes.data(), bytes.size());
  file.Close();
  SequenceSeen events;
  AnsiParser parser(events);
  parser.Feed(std::span<const std::uint8_t>(bytes.data(), got));
  return events.seen;
}
