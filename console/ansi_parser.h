// The byte layer of the ANSI driver: splits the bytes written to the driver into text runs,
// control bytes, escape sequences and ESC-[ control sequences with their parameters, the way
// ANSI.SYS reads them. Bytes may arrive in chunks of any size; a sequence cut between two
// writes continues in the next one. Memory is fixed and every byte costs constant time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// A sequence longer than this (counted from the byte after ESC [) is given up, and the
// bytes after it are read as text again. It is above ANSI.SYS's own parameter buffer, so
// every sequence ANSI.SYS could take in completes here.
constexpr std::size_t kAnsiMaxSequenceBytes = 512;
// Every parameter a sequence of the length above can carry.
constexpr std::size_t kAnsiMaxParameters = kAnsiMaxSequenceBytes;
// Parameter values saturate here, one byte wide as in ANSI.SYS.
constexpr std::uint8_t kAnsiParameterLimit = 255;

// One ESC [ ... final sequence. Parameters are the numbers between ';'; an empty or
// missing one is 0, so there is always at least one. '=' and '?' are skipped wherever
// they stand. Quoted strings ("..." or '...', as key reassignment uses them) are taken in
// whole but not kept: only the fact that there was one.
struct AnsiControlSequence {
  std::uint8_t finalByte = 0;
  std::span<const std::uint8_t> parameters;
  bool hadQuotedString = false;
  bool hadPrivateMarker = false;  // an '=' or '?' was skipped

  // Parameter i, 0 when the sequence has fewer.
  std::uint8_t Parameter(std::size_t i) const { return i < parameters.size() ? parameters[i] : 0; }
};

// Why a sequence was given up before its final byte.
enum class AnsiAbandonReason {
  TooLong,        // more than kAnsiMaxSequenceBytes without a final byte
  ControlInside,  // a control byte (CR, LF, ESC, ...) outside quotes cut it short
};

// What the parser reports, in byte order. Every callback has an empty default.
class AnsiParserEvents {
 public:
  virtual ~AnsiParserEvents() = default;
  // A run of printable bytes: everything from 20h up, and the control bytes are separate.
  virtual void OnText(std::string_view /*bytes*/) {}
  // A byte below 20h other than ESC (NUL, BEL, BS, TAB, LF, CR, ...).
  virtual void OnControl(std::uint8_t /*byte*/) {}
  // A complete ESC [ sequence.
  virtual void OnControlSequence(const AnsiControlSequence& /*sequence*/) {}
  // ESC followed by a byte other than '[': the pair is not a sequence ANSI.SYS knows.
  virtual void OnEscape(std::uint8_t /*byte*/) {}
  // An ESC [ sequence given up; the byte that ended it is reported next, as if no sequence
  // had been open (for TooLong: the byte past the limit).
  virtual void OnAbandoned(AnsiAbandonReason /*reason*/) {}
};

class AnsiParser {
 public:
  explicit AnsiParser(AnsiParserEvents& events) : events_(events) {}

  void Feed(std::string_view bytes);
  void Feed(std::span<const std::uint8_t> bytes);
  // Back to plain text, forgetting any half-read sequence.
  void Reset();

 private:
  enum class State { Text, Escape, Parameters, Quoted };

  void StartSequence();
  void ParameterByte(std::uint8_t byte);
  void TextByte(std::uint8_t byte);

  AnsiParserEvents& events_;
  State state_ = State::Text;
  std::array<std::uint8_t, kAnsiMaxParameters> parameters_{};
  std::size_t parameterCount_ = 1;
  std::size_t sequenceBytes_ = 0;
  std::uint8_t quote_ = 0;
  bool hadQuotedString_ = false;
  bool hadPrivateMarker_ = false;
};
