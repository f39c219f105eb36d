// Fuzz target for the pure terminal key decoder: the input is a stream of what the terminal
// can give it (characters, keys of the terminal's key table, resizes, and pauses where
// nothing is waiting), decoded the way the key source does it. Every Decode call gives
// whole DOS keys (a plain code other than 0, or 0 and a scan code other than 0); it never
// waits without a limit; every Ctrl-C becomes a break and never a key code; and every input
// is consumed, so the decoding ends.
//
// With bit 1 of the first byte set, the stream goes through the key source's UTF-8 reader
// first, as the terminal's bytes do (FDh is then a byte like any other): stray bytes and
// broken characters must vanish alone, never taking a Ctrl-C or a key with them.
//
// Input encoding, one unit after the other (bit 0 of the first byte picks the function key
// layout):
//   FFh k a b   a table key: kind k modulo 8, key a modulo 11, modifiers the low bits of b,
//               number a + 256 b modulo 300
//   FEh n       the key of one of the sequences the key source adds to the table (n-th)
//   FDh a b c   a typed Unicode character, (a + 256 b + 65536 c) modulo 110000h
//   FCh         a pause: that read finds nothing waiting
//   FBh         the terminal's new size
//   other       the typed character of that byte

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <span>
#include <string_view>

#include "terminal/terminal_key_decoder.h"

namespace {

constexpr int kSequenceByteTimeoutMs = 40;
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "terminal_keys_fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

class FuzzedInput : public TerminalInputReader {
 public:
  FuzzedInput(std::span<const std::uint8_t> bytes, bool bytesOnly) : bytes_(bytes), bytesOnly_(bytesOnly) {}

  TerminalInput Read(int timeoutMs) override {
    Require(timeoutMs == 0 || timeoutMs == kSequenceByteTimeoutMs, "the decoder waits for input without its limits");
    ++reads_;
    const TerminalInput input = Next();
    if (input == TerminalInput{TerminalInput::Kind::Character, 3}) ++ctrlCs_;
    return input;
  }


  bool AtEnd() const { return pos_ >= bytes_.size(); }
  int reads() const { return reads_; }
  int ctrlCs() const { return ctrlCs_; }

 private:
  std::uint8_t Byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }

  TerminalInput Next() {
    if (AtEnd()) return {};
    const std::uint8_t unit = Byte();
    switch (unit) {
      case 0xFF: {
        TableKey key;
        key.kind = static_cast<TableKey::Kind>(Byte() % 8);
        const int a = Byte();
        const int b = Byte();
        key.named = static_cast<NamedKey>(a % 11);
        key.modifiers.shift = (b & 1) != 0;
        key.modifiers.alt = (b & 2) != 0;
        key.modifiers.ctrl = (b & 4) != 0;
        key.number = (a | b << 8) % 300;
        return TerminalInput::OfKey(key);
      }
      case 0xFE: {
        const std::span<const ExtraKeySequence> extra = ExtraKeySequences();
        return TerminalInput::OfKey({TableKey::Kind::ScanCode, NamedKey::Up, {}, extra[Byte() % extra.size()].scanCode});
      }
      case 0xFD: {
        if (bytesOnly_) return {TerminalInput::Kind::Character, unit};
        const int a = Byte();
        const int b = Byte();
        const int c = Byte();
        return {TerminalInput::Kind::Character, (a | b << 8 | c << 16) % 0x110000};
      }
      case 0xFC:
        return {};
      case 0xFB:
        return {TerminalInput::Kind::Resize};
      default:
        return {TerminalInput::Kind::Character, unit};
    }
  }

  std::span<const std::uint8_t> bytes_;
  bool bytesOnly_;
  std::size_t pos_ = 0;
  int reads_ = 0;
  int ctrlCs_ = 0;
};

// The reads the decoder makes, each one unit as the key source hands them to it.
class CountedReads : public TerminalInputReader {
 public:
  explicit CountedReads(TerminalInputReader& inner) : inner_(inner) {}
  TerminalInput Read(int timeoutMs) override {
    ++reads_;
    return inner_.Read(timeoutMs);
  }
  int reads() const { return reads_; }

 private:
  TerminalInputReader& inner_;
  int reads_ = 0;
};

// One Decode call's codes must be whole keys, and no key code may be a Ctrl-C.
void CheckKeys(const std::deque<std::uint8_t>& codes) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == 0) {
      Require(i + 1 < codes.size(), "an extended key without its scan code");
      Require(codes[i + 1] != 0, "an extended key with scan code 0");
      ++i;
    } else {
      Require(codes[i] != 3, "Ctrl-C given as a key code instead of a break");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ShiftedFunctionKeys layout = (data[0] & 1) != 0 ? ShiftedFunctionKeys::FromF11 : ShiftedFunctionKeys::FromF13;
  const bool throughUtf8 = (data[0] & 2) != 0;
  FuzzedInput input(std::span<const std::uint8_t>(data + 1, size - 1), throughUtf8);
  Utf8InputReader utf8(input, kSequenceByteTimeoutMs);
  CountedReads units(throughUtf8 ? static_cast<TerminalInputReader&>(utf8) : input);
  TerminalKeyDecoder decoder(layout, kSequenceByteTimeoutMs);

  int breaks = 0;
  // Each step takes a new input or the one kept back, and every input is kept back at most
  // once, so twice the input's length bounds the steps.
  for (std::size_t step = 0;; ++step) {
    Require(step <= 2 * size + 2, "the decoding does not end");
    TerminalInput next;
    if (decoder.HasPending()) {
      next = decoder.TakePending();
      Require(next.kind != TerminalInput::Kind::Nothing, "a pending input that is nothing");
    } else if (input.AtEnd()) {
      break;
    } else {
      next = units.Read(0);
    }
    std::deque<std::uint8_t> codes;
    bool breakPressed = false;
    const int readsBefore = units.reads();
    const int ctrlCsBefore = input.ctrlCs();
    decoder.Decode(next, units, codes, breakPressed);
    // After an Escape: one look at what waits, one more after a second Escape, then at most
    // the rest of a 32-byte sequence.
    Require(units.reads() - readsBefore <= 33, "one key read too far ahead");
    CheckKeys(codes);
    if (breakPressed) ++breaks;
    // The Ctrl-C that gave the break came first or was read behind an Escape in this call.
    Require(!breakPressed || next == TerminalInput{TerminalInput::Kind::Character, 3} || input.ctrlCs() > ctrlCsBefore,
            "a break from something other than Ctrl-C");
  }
  Require(!decoder.HasPending(), "input kept back at the end");
  Require(breaks == input.ctrlCs(), "a Ctrl-C was lost");
  return 0;
}
