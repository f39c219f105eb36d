// mkzuldat: builds a pack's catalogue "ZUL.DAT" from a readable list, or lists one back.
//
// The list is UTF-8 text, one field a line:
//   file: ZULK.ANS               starts an entry (the item's file name)
//   desc1: The big logo          first description line (optional, default empty)
//   desc2: by the crew           second description line (optional, default empty)
// Lines starting with '#' and blank lines are ignored. After the colon one blank is
// dropped; everything else up to the line end is kept as written. Text is converted to code
// page 437; a character that has no CP437 code is an error.
#include <getopt.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/program_version.h"
#include "shell/catalogue_file.h"
#include "tools/tool_io.h"

namespace {

// Converts between a UTF-8 list and the binary catalogue. To build, ParseList checks the whole
// list and gathers entries in CP437; only when no line failed are the records and the terminator
// put together in memory and written, so a bad list leaves an existing output as it was. Dump goes
// the other way, from the catalogue's records to list lines on standard output. Both read their
// input through ReadFileOrSayWhy and return the exit status. kMaxText is the room in a
// ShortString, so a text that passes the length check fits its slot.
constexpr std::size_t kMaxText = sizeof(ShortString::text);
// What the menu has room for: the list column and the blanked description widths.
constexpr std::size_t kNameWidth = 12, kDescription1Width = 42, kDescription2Width = 20;

constexpr std::string_view kUsage =
    "Usage: mkzuldat LIST [OUTPUT]      build a catalogue (OUTPUT defaults to ZUL.DAT)\n"
    "       mkzuldat --dump ZUL.DAT     print a catalogue back as a list\n"
    "\n"
    "Options:\n"
    "  -d, --dump ZUL.DAT               print the catalogue ZUL.DAT back as a list\n"
    "  -h, --help                       show this help and exit\n"
    "  -V, --version                    show the version and exit\n"
    "\n"
    "The list is UTF-8 text with one field a line:\n"
    "  file: ZULK.ANS                   starts an entry: the item's file name\n"
    "  desc1: The big ZULK logo         first description line (optional)\n"
    "  desc2: in 16 colours             second description line (optional)\n"
    "Lines starting with '#' and blank lines are ignored. One blank after the colon is\n"
    "dropped, the rest of the line is kept. Text is converted to code page 437.\n"
    "\n"
    "The catalogue holds the entries in list order, each a 768-byte record of three\n"
    "length-prefixed strings in 256-byte slots, and ends with the ENDFILEMARKER record.\n"
    "The viewer takes at most 13 entries; the item kind comes from the first letter after\n"
    "the dot of the file name: A ANSI art, N text, V VOC sound, M MOD music, P picture\n"
    "(does nothing), E program; any other letter shows as ANSI art.\n"
    "Warnings are given for names wider than 12 characters, first description lines\n"
    "wider than 42 and second ones wider than 20 (what the menu has room for).\n";

// One item of the list. A description without a line stays empty, and a repeated one replaces the
// earlier text.
struct Entry {
  std::string fileName, description1, description2;  // CP437 bytes
  int line = 0;
};

// Decodes UTF-8 and maps each character to CP437; nullopt names the offending column.
std::optional<std::string> Utf8ToCp437(std::string_view text, std::size_t& badColumn) {
  std::u32string characters;
  const bool decoded = DecodeUtf8(text, characters);
  std::string out;
  for (char32_t ch : characters) {
    const std::optional<std::uint8_t> code = UnicodeToCp437(ch);
    if (!code) {
      // CP437 takes one byte a character, so the size of out counts characters, not UTF-8 bytes.
      // For "é€" the é converts and the € does not, giving column 2 although the € starts at byte
      // 3.
      badColumn = out.size() + 1;
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*code));
  }
  // Tested after the loop, so an unmappable character among those decoded is reported ahead of the
  // malformed bytes.
  if (!decoded) {
    badColumn = characters.size() + 1;
    return std::nullopt;
  }
  return out;
}

// Goes on after a bad line, so one run reports the errors of the whole list: fail prints the
// message and clears ok, and the line is skipped. Warnings leave ok alone. On false the entries
// may be incomplete, so the caller must not use them.
bool ParseList(std::istream& in, const std::string& listName, std::vector<Entry>& entries) {
  std::string raw;
  int lineNumber = 0;
  bool ok = true;
  auto fail = [&](const std::string& message) {
    std::cerr << listName << ":" << lineNumber << ": " << message << "\n";
    ok = false;
  };
  while (std::getline(in, raw)) {
    ++lineNumber;
    // getline strips only the LF. In a CR LF file the CR would otherwise make blank lines look
    // filled and end up in the texts.
    if (!raw.empty() && raw.back() == '\r') {
      raw.pop_back();
    }
    // The '#' counts only in the first column. A line of blanks alone is not empty and fails below
    // for want of a colon.
    if (raw.empty() || raw.front() == '#') {
      continue;
    }
    // Only the first colon splits, so "desc1: Part 2: Dusk" keeps "Part 2: Dusk" as its text. The
    // key is not trimmed: "file :" is an unknown field.
    std::size_t colon = raw.find(':');
    if (colon == std::string::npos) {
      fail("expected 'file:', 'desc1:' or 'desc2:'");
      continue;
    }
    std::string key = raw.substr(0, colon);
    // A view into raw, valid only until the next getline changes it.
    std::string_view value = std::string_view(raw).substr(colon + 1);
    if (!value.empty() && value.front() == ' ') {
      value.remove_prefix(1);
    }
    std::size_t badColumn = 0;
    std::optional<std::string> text = Utf8ToCp437(value, badColumn);
    if (!text) {
      fail("character " + std::to_string(badColumn) + " of the text is not valid UTF-8 or has no code page 437 code");
      continue;
    }
    // Measured after conversion, so an é counts once although it takes two bytes in the list.
    if (text->size() > kMaxText) {
      fail("longer than 255 characters");
      continue;
    }
    if (key == "file") {
      if (text->empty()) {
        fail("empty file name");
        continue;
      }
      if (*text == kEndFileMarker) {
        fail("ENDFILEMARKER is the catalogue's terminator and cannot be an entry");
        continue;
      }
      if (text->size() > kNameWidth) {
        std::cerr << listName << ":" << lineNumber << ": warning: name wider than the menu column (" << kNameWidth
                  << ")\n";
      }
      entries.push_back(Entry{*text, "", "", lineNumber});
    } else if (key == "desc1" || key == "desc2") {
      // A description belongs to the latest entry, so there must be one. After a rejected file
      // line the latest is the entry before it; the false result keeps such a mix from being
      // written.
      if (entries.empty()) {
        fail(key + " before the first 'file:' line");
        continue;
      }
      bool first = key == "desc1";
      std::size_t width = first ? kDescription1Width : kDescription2Width;
      if (text->size() > width) {
        std::cerr << listName << ":" << lineNumber << ": warning: " << key << " wider than " << width
                  << " characters\n";
      }
      (first ? entries.back().description1 : entries.back().description2) = *text;
    } else {
      fail("unknown field '" + key + "'");
    }
  }
  // Checked once after the loop, so the message gives the full count.
  if (entries.size() > static_cast<std::size_t>(kMaxEntries)) {
    std::cerr << listName << ": " << entries.size() << " entries; the viewer takes at most " << kMaxEntries << "\n";
    ok = false;
  }
  return ok;
}

// The whole file, or nullopt after saying why it cannot be read (the system's reason).
std::optional<std::string> ReadFileOrSayWhy(const std::string& name) {
  std::string bytes;
  const int error = ReadWholeFile(name.c_str(), bytes);
  if (error == 0) return bytes;
  std::cerr << "mkzuldat: cannot read " << name << ": " << std::strerror(error) << "\n";
  return std::nullopt;
}

int Build(const std::string& listName, const std::string& outputName) {
  const std::optional<std::string> list = ReadFileOrSayWhy(listName);
  if (!list) return 1;
  std::istringstream in(*list);
  std::vector<Entry> entries;
  if (!ParseList(in, listName, entries)) {
    return 1;
  }
  std::string bytes;
  for (const Entry& entry : entries) {
    AppendCatalogueRecord(bytes, entry.fileName, entry.description1, entry.description2);
  }
  AppendCatalogueTerminator(bytes);
  // Streams need not set errno, so it is cleared first; a value left by an earlier call would
  // otherwise be printed as the reason.
  errno = 0;
  std::ofstream out(outputName, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, and a full disk may show only then. A failed open or
  // write also leaves the stream in a failed state, so the one test below covers all three steps.
  out.close();
  if (!out) {
    std::cerr << "mkzuldat: cannot write " << outputName << (errno != 0 ? std::string(": ") + std::strerror(errno) : "")
              << "\n";
    return 1;
  }
  std::cout << outputName << ": " << entries.size() << " entries\n";
  return 0;
}

std::string SlotText(const ShortString& slot) { return Cp437ToUtf8(slot.View()); }

// Prints lines that ParseList can read back: the "# entry" lines count as comments there, and
// since it drops just one blank after the colon, a text's own leading blanks survive.
int Dump(const std::string& catalogueName) {
  const std::optional<std::string> file = ReadFileOrSayWhy(catalogueName);
  if (!file) return 1;
  const std::string& bytes = *file;
  // Every entry, however many: the list shows what the file holds, the viewer's limits aside.
  const CatalogueReading reading = ReadCatalogueRecords(bytes, kNoRecordLimit);
  for (int number = 1; number <= reading.entryCount; ++number) {
    const CatalogueEntry& entry = reading.records[static_cast<std::size_t>(number - 1)];
    std::cout << "# entry " << number << "\n"
              << "file: " << SlotText(entry.fileName) << "\n"
              << "desc1: " << SlotText(entry.description1) << "\n"
              << "desc2: " << SlotText(entry.description2) << "\n";
  }
  // Reported after the printing, so the entries that could be read still reach standard output,
  // though the status is 1.
  if (reading.error == CatalogueError::NoTerminator || reading.error == CatalogueError::EndsInsideRecord) {
    std::cerr << "mkzuldat: " << catalogueName << " " << CatalogueErrorText(reading.error) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  static const option kLongOptions[] = {
      {"dump", required_argument, nullptr, 'd'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // Null means build. When the option is repeated, the last file wins.
  const char* dump = nullptr;
  for (int option; (option = getopt_long(argc, argv, "d:hV", kLongOptions, nullptr)) != -1;) {
    switch (option) {
      case 'd':
        dump = optarg;
        break;
      case 'h':
        return PrintText(kUsage);
      case 'V':
        return PrintText(VersionText("mkzuldat"));
      default:  // getopt_long has said what was wrong
        return WrongUsage(kUsage);
    }
  }
  // optind is the first operand only once getopt_long has returned -1, so this must follow the
  // loop.
  const std::vector<std::string> operands(argv + optind, argv + argc);
  // The catalogue's name is the option's own argument, so any operand beside it is wrong usage.
  if (dump != nullptr) return operands.empty() ? Dump(dump) : WrongUsage(kUsage);
  if (operands.empty() || operands.size() > 2) return WrongUsage(kUsage);
  return Build(operands[0], operands.size() == 2 ? operands[1] : "ZUL.DAT");
}
