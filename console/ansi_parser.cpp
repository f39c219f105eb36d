// The ANSI driver's byte layer: a four-state reader (text, after ESC, parameters, quoted
// string) that keeps its place between writes.
#include "console/ansi_parser.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kFirstPrintable = 0x20;

}  // namespace

void AnsiParser::Reset() { state_ = State::Text; }

void AnsiParser::Feed(std::string_view bytes) {
  Feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void AnsiParser::Feed(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (state_ == State::Text && bytes[i] >= kFirstPrintable) {
      // Plain text goes out as one run up to the next control byte or the chunk's end.
      const auto* begin = bytes.data() + i;
      const auto* end =
          std::find_if(begin, bytes.data() + bytes.size(), [](std::uint8_t b) { return b < kFirstPrintable; });
      events_.OnText(std::string_view(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)));
      i += static_cast<std::size_t>(end - begin);
      continue;
    }
    const std::uint8_t byte = bytes[i++];
    switch (state_) {
      case State::Text:
        TextByte(byte);
        break;
      case State::Escape:
        if (byte == '[') {
          StartSequence();
          break;
        }
        state_ = State::Text;
        events_.OnEscape(byte);
        // A control byte is not swallowed with the ESC: a CR or LF behind a stray ESC still
        // ends its line, and a second ESC starts a sequence of its own.
        if (byte < kFirstPrintable) TextByte(byte);
        break;
      case State::Parameters:
      case State::Quoted:
        ParameterByte(byte);
        break;
    }
  }
}

void AnsiParser::TextByte(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (byte < kFirstPrintable) {
    events_.OnControl(byte);
  } else {
    events_.OnText(std::string_view(reinterpret_cast<const char*>(&byte), 1));
  }
}

void AnsiParser::StartSequence() {
  state_ = State::Parameters;
  parameters_[0] = 0;
  parameterCount_ = 1;
  sequenceBytes_ = 0;
  hadQuotedString_ = false;
  hadPrivateMarker_ = false;
}

void AnsiParser::ParameterByte(std::uint8_t byte) {
  if (++sequenceBytes_ > kAnsiMaxSequenceBytes) {
    state_ = State::Text;
    events_.OnAbandoned(AnsiAbandonReason::TooLong);
    TextByte(byte);
    return;
  }
  if (state_ == State::Quoted) {
    // Everything up to the matching quote is string data, control bytes included.
    if (byte == quote_) state_ = State::Parameters;
    return;
  }
  if (byte >= '0' && byte <= '9') {
    std::uint8_t& value = parameters_[parameterCount_ - 1];
    value = static_cast<std::uint8_t>(std::min<int>(kAnsiParameterLimit, value * 10 + (byte - '0')));
  } else if (byte == ';') {
    // The limit on the sequence's length keeps the count within the array.
    if (parameterCount_ < kAnsiMaxParameters) parameters_[parameterCount_++] = 0;
  } else if (byte == '=' || byte == '?') {
    hadPrivateMarker_ = true;
  } else if (byte == '"' || byte == '\'') {
    state_ = State::Quoted;
    quote_ = byte;
    hadQuotedString_ = true;
  } else if (byte < kFirstPrintable) {
    state_ = State::Text;
    events_.OnAbandoned(AnsiAbandonReason::ControlInside);
    TextByte(byte);
  } else {
    state_ = State::Text;
    AnsiControlSequence sequence;
    sequence.finalByte = byte;
    sequence.parameters = std::span<const std::uint8_t>(parameters_.data(), parameterCount_);
    sequence.hadQuotedString = hadQuotedString_;
    sequence.hadPrivateMarker = hadPrivateMarker_;
    events_.OnControlSequence(sequence);
  }
}
