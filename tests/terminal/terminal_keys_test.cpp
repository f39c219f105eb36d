// Terminal keys to DOS codes: ncurses key codes, typed characters, Alt+letter, raw escape
// sequences, and the decoder's handling of Escape over a scripted input stream.
#include <gtest/gtest.h>

#include <curses.h>

#include <deque>
#include <string>
#include <vector>

#include "terminal/terminal_keys.h"

namespace {

using Codes = std::vector<int>;

// Only the first `count` entries are copied, so entries beyond it never enter a comparison, and a
// key that means nothing compares equal to {}.
Codes Of(const DosKeyCodes& codes) {
  Codes out;
  for (int i = 0; i < codes.count; ++i) out.push_back(codes.codes[i]);
  return out;
}

// The layout says which function key number stands for Shift+F1. With FromF13, F11 and F12 remain
// keys of their own, so KEY_F(11) gives 133. With FromF11 the same code is Shift+F1 and gives 84.
constexpr auto kXterm = ShiftedFunctionKeys::FromF13;
constexpr auto kLinux = ShiftedFunctionKeys::FromF11;

// `name` comes last and has a default because only terminfo extension keys need it. ncurses
// numbers those at run time, so the name, not the number, tells which key it is.
struct CursesCase {
  const char* what;
  int keyCode;
  ShiftedFunctionKeys layout;
  Codes expected;
  const char* name = "";
};

TEST(TerminalKeys, CursesKeyCodes) {
  // Two numbers are an extended key, 0 and then its scan code. One number is a plain character,
  // and {} means the key is dropped. Within a block of function keys the codes run on: Shift+F1 is
  // 84, so on the Linux console F13, two past F11, is 84 + 2 = 86. A private code carries its scan
  // code as the distance from kPrivateKeyBase, here 71.
  const CursesCase cases[] = {
      {"F1", KEY_F(1), kXterm, {0, 59}},
      {"F10", KEY_F(10), kXterm, {0, 68}},
      {"Shift+F1 as F13 (xterm)", KEY_F(13), kXterm, {0, 84}},
      {"Shift+F10 as F22 (xterm)", KEY_F(22), kXterm, {0, 93}},
      {"Ctrl+F1 as F25", KEY_F(25), kXterm, {0, 94}},
      {"Ctrl+F10 as F34", KEY_F(34), kXterm, {0, 103}},
      {"Alt+F1 as F49", KEY_F(49), kXterm, {0, 104}},
      {"Alt+F10 as F58", KEY_F(58), kXterm, {0, 113}},
      {"F11 (xterm)", KEY_F(11), kXterm, {0, 133}},
      {"F12 (xterm)", KEY_F(12), kXterm, {0, 134}},
      {"Shift+F1 as F11 (Linux console)", KEY_F(11), kLinux, {0, 84}},
      {"Shift+F3 as F13 (Linux console)", KEY_F(13), kLinux, {0, 86}},
      {"Shift+F10 as F20 (Linux console)", KEY_F(20), kLinux, {0, 93}},
      {"F21 (Linux console) means nothing", KEY_F(21), kLinux, {}},
      {"Up", KEY_UP, kXterm, {0, 72}},
      {"Down", KEY_DOWN, kXterm, {0, 80}},
      {"Left", KEY_LEFT, kXterm, {0, 75}},
      {"Right", KEY_RIGHT, kXterm, {0, 77}},
      {"PgUp", KEY_PPAGE, kXterm, {0, 73}},
      {"PgDn", KEY_NPAGE, kXterm, {0, 81}},
      {"Home", KEY_HOME, kXterm, {0, 71}},
      {"End", KEY_END, kXterm, {0, 79}},
      {"Ins", KEY_IC, kXterm, {0, 82}},
      {"Del", KEY_DC, kXterm, {0, 83}},
      {"Shift+Up is Up", KEY_SR, kXterm, {0, 72}},
      {"keypad Home", KEY_A1, kXterm, {0, 71}},
      {"Backspace", KEY_BACKSPACE, kXterm, {8}},
      {"keypad Enter", KEY_ENTER, kXterm, {13}},
      {"Shift+Tab", KEY_BTAB, kXterm, {0, 15}},
      {"a private code from define_key", kPrivateKeyBase + 71, kXterm, {0, 71}},
      {"Ctrl+Up (terminfo extension)", 571, kXterm, {0, 141}, "kUP5"},
      {"Alt+Del (terminfo extension)", 530, kXterm, {0, 163}, "kDC3"},
      {"Shift+Left (terminfo extension) is Left", 550, kXterm, {0, 75}, "kLFT2"},
      {"an unknown extension", 600, kXterm, {}, "kxIN"},
      {"the mouse means nothing", KEY_MOUSE, kXterm, {}},
  };
  for (const CursesCase& c : cases) {
    // This takes two steps: TableKeyOfCurses turns the curses number and name into a table key,
    // and DecodeTableKey then applies the layout. The layout therefore matters only in the second
    // step.
    EXPECT_EQ(Of(DecodeTableKey(TableKeyOfCurses(c.keyCode, c.name), c.layout)), c.expected) << c.what;
  }
}

TEST(TerminalKeys, TypedCharacters) {
  // Characters come out as code page 437 bytes, so ß and β share 0xE1. DEL gives 8 like Backspace,
  // and NUL becomes the pair {0, 3} because a bare 0 would read as the start of an extended key.
  // Characters such as € that have no code give nothing.
  const struct {
    char32_t ch;
    Codes expected;
  } cases[] = {
      {U'a', {97}},   {U'Z', {90}},    {U'\r', {13}}, {U'\t', {9}},   {U'\b', {8}},
      {0x7F, {8}},    {U'\x1a', {26}}, {0, {0, 3}},   {U'ä', {0x84}}, {U'░', {0xB0}},
      {U'ß', {0xE1}}, {U'β', {0xE1}},  {U'€', {}},    {U'☺', {}},     {0xA0, {0xFF}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Of(DecodeCharacter(c.ch)), c.expected) << "U+" << std::hex << static_cast<unsigned>(c.ch);
  }
}

TEST(TerminalKeys, AltCharacters) {
  // The codes follow the place of a key on the keyboard, not the alphabet: q to p run from 16 to
  // 25, and a starts at 30. Case makes no difference, so x and X are both 45. The digit row has
  // its own run, where 0 follows 9: 128, then 129.
  const struct {
    char32_t ch;
    Codes expected;
  } cases[] = {
      {U'q', {0, 16}},  {U'p', {0, 25}},  {U'a', {0, 30}},    {U'l', {0, 38}},  {U'z', {0, 44}},
      {U'x', {0, 45}},  {U'X', {0, 45}},  {U'm', {0, 50}},    {U'1', {0, 120}}, {U'9', {0, 128}},
      {U'0', {0, 129}}, {U'-', {0, 130}}, {U'=', {0, 131}},   {U'!', {}},       {U'\r', {0, 28}},
      {U',', {0, 51}},  {U'/', {0, 53}},  {U'\x7f', {0, 14}}, {U'\x1b', {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Of(DecodeAltCharacter(c.ch)), c.expected) << static_cast<char>(c.ch);
  }
}

TEST(TerminalKeys, RawEscapeSequences) {
  // The strings start after the Escape, as DecodeEscapeSequence expects. The modifier parameter is
  // 1 plus Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl and 7 is Ctrl with Alt. In "[21;7~" the 21 is
  // F10 and Alt wins, which gives 113. A sequence that is cut off, unknown or has a number too
  // large for an int must come back empty.
  const struct {
    const char* afterEscape;
    ShiftedFunctionKeys layout;
    Codes expected;
  } cases[] = {
      {"[1;5P", kXterm, {0, 94}},    // Ctrl+F1
      {"[15;2~", kXterm, {0, 88}},   // Shift+F5
      {"[21;3~", kXterm, {0, 113}},  // Alt+F10
      {"[21;7~", kXterm, {0, 113}},  // Ctrl+Alt+F10: Alt wins, as on the BIOS
      {"[[A", kXterm, {0, 59}},      // Linux console F1
      {"[[E", kXterm, {0, 63}},      // Linux console F5
      {"[11~", kXterm, {0, 59}},     // rxvt F1
      {"[11^", kXterm, {0, 94}},     // rxvt Ctrl+F1
      {"[23~", kLinux, {0, 84}},     // Linux console Shift+F1
      {"[25~", kLinux, {0, 86}},     // ... Shift+F3
      {"[34~", kLinux, {0, 93}},     // ... Shift+F10
      {"[23~", kXterm, {0, 133}},    // xterm F11
      {"[25~", kXterm, {0, 84}},     // VT220 F13
      {"O2P", kXterm, {0, 84}},      // older xterm Shift+F1
      {"OP", kXterm, {0, 59}},
      {"[A", kXterm, {0, 72}},
      {"OD", kXterm, {0, 75}},
      {"[1;5A", kXterm, {0, 141}},  // Ctrl+Up
      {"[1;3D", kXterm, {0, 155}},  // Alt+Left
      {"[5;5~", kXterm, {0, 132}},  // Ctrl+PgUp
      {"OH", kXterm, {0, 71}},
      {"[7~", kXterm, {0, 71}},
      {"[8~", kXterm, {0, 79}},
      {"[Z", kXterm, {0, 15}},
      {"[200~", kXterm, {}},  // bracketed paste start
      {"[M", kXterm, {}},
      {"[1;5", kXterm, {}},  // cut off
      {"[99999999999~", kXterm, {}},
      {"", kXterm, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Of(DecodeEscapeSequence(c.afterEscape, c.layout)), c.expected) << "ESC " << c.afterEscape;
  }
}

// Every sequence handed to define_key means what our own sequence decoder says it means,
// so the two paths cannot disagree.
TEST(TerminalKeys, ExtraSequencesAgreeWithTheDecoder) {
  for (const ExtraKeySequence& extra : ExtraKeySequences()) {
    const std::string sequence = extra.sequence;
    // This check has to come before substr(1), which drops the Escape unseen and would throw on an
    // empty string. For an empty string, sequence[0] is a NUL, so the assertion ends the test
    // first.
    ASSERT_EQ(sequence[0], '\x1b');
    EXPECT_EQ(Of(DecodeEscapeSequence(sequence.substr(1), kXterm)), (Codes{0, extra.scanCode}))
        << "ESC " << sequence.substr(1);
  }
}

// A terminal whose string is ESC [25~ numbers its shifted keys from F11, which matches the table
// above, where that sequence is Shift+F3 on the Linux console. A null pointer is allowed and falls
// back to the xterm layout.
TEST(TerminalKeys, FunctionKeyLayoutFromTerminfo) {
  EXPECT_EQ(ShiftedFunctionKeysFor("\x1b[25~"), ShiftedFunctionKeys::FromF11);
  EXPECT_EQ(ShiftedFunctionKeysFor("\x1b[1;2P"), ShiftedFunctionKeys::FromF13);
  EXPECT_EQ(ShiftedFunctionKeysFor("\x1bO2P"), ShiftedFunctionKeys::FromF13);
  EXPECT_EQ(ShiftedFunctionKeysFor(nullptr), ShiftedFunctionKeys::FromF13);
  EXPECT_EQ(ShiftedFunctionKeysFor(""), ShiftedFunctionKeys::FromF13);
}

// Input as ncurses would hand it out; reads past the script report nothing waiting.
class ScriptedInput : public TerminalInputReader {
 public:
  explicit ScriptedInput(std::vector<TerminalInput> inputs) : inputs_(inputs.begin(), inputs.end()) {}
  // The timeout is recorded before the check for an empty script, so reads past the end are logged
  // too. The test of the lone Escape depends on this: its second read finds nothing, yet its
  // timeout is what gets checked.
  TerminalInput Read(int timeoutMs) override {
    timeouts.push_back(timeoutMs);
    if (inputs_.empty()) return {};
    const TerminalInput input = inputs_.front();
    inputs_.pop_front();
    return input;
  }
  // Zero after a run proves that the whole script was consumed. Without this check, a decoder that
  // stopped early could still show the right codes.
  std::size_t Left() const { return inputs_.size(); }
  std::vector<int> timeouts;

 private:
  std::deque<TerminalInput> inputs_;
};

// The value is a whole character when the script feeds the decoder directly, and a single byte
// when it goes through Utf8InputReader.
TerminalInput Char(int ch) { return {TerminalInput::Kind::Character, ch}; }
// An ncurses key code as the key source reads it.
TerminalInput Key(int code) {
  // A resize arrives from curses as a key code but is no key, so it gets its own kind and never
  // reaches the key table.
  if (code == KEY_RESIZE) return {TerminalInput::Kind::Resize};
  return TerminalInput::OfKey(TableKeyOfCurses(code, code == 571 ? "kUP5" : ""));
}

std::vector<TerminalInput> Chars(const std::string& text) {
  std::vector<TerminalInput> inputs;
  // The loop variable must be unsigned: where char is signed, the byte 0xC3 would otherwise arrive
  // as -61 instead of 195.
  for (unsigned char ch : text) inputs.push_back(Char(ch));
  return inputs;
}

// The break is kept apart from the codes because Ctrl-C puts no code into the output.
struct Decoded {
  Codes codes;
  bool breakPressed = false;
};

// Decodes the whole script the way the key source does: pending input first.
Decoded DecodeAll(TerminalInputReader& input, ShiftedFunctionKeys layout = kXterm) {
  TerminalKeyDecoder decoder(layout, 40);
  std::deque<std::uint8_t> out;
  Decoded result;
  // The limit ends the test with a wrong result instead of a hang if the decoder keeps handing
  // back pending input.
  for (int guard = 0; guard < 100; ++guard) {
    // The decoder reads ahead to judge an Escape and may have to set aside what it read. In
    // Escape, '[', '1', Down the Down key cuts the sequence short and must be decoded as a key of
    // its own, before anything newer from the script.
    TerminalInput next = decoder.HasPending() ? decoder.TakePending() : input.Read(0);
    if (next.kind == TerminalInput::Kind::Nothing) break;
    // The same flag goes into each call, so a break must survive later keys: in 'a', Ctrl-C, 'b'
    // it still has to be set after 'b'.
    decoder.Decode(next, input, out, result.breakPressed);
  }
  result.codes.assign(out.begin(), out.end());
  return result;
}

// What follows an Escape decides its meaning. With nothing behind it, it is the key itself, 27;
// before a key it means Alt. Two Escapes depend on what comes third: before x they give 27 and
// then Alt+X, {27, 0, 45}, but before a cursor sequence both belong to one Alt key, so ESC ESC [A
// is {0, 152}.
TEST(TerminalKeyDecoder, EscapeStreams) {
  const struct {
    const char* what;
    std::vector<TerminalInput> inputs;
    Codes expected;
  } cases[] = {
      {"a lone Escape", {Char(27)}, {27}},
      {"Escape then x is Alt+X", Chars("\x1bx"), {0, 45}},
      {"two Escapes", Chars("\x1b\x1b"), {27, 27}},
      {"Escape and Enter is Alt+Enter", Chars("\x1b\r"), {0, 28}},
      {"Alt with a key that has no Alt code gives nothing, never Escape", Chars("\x1b!"), {}},
      {"keypad plus in application mode", Chars("\x1bOk"), {'+'}},
      {"keypad minus, Enter and 7 in application mode", Chars("\x1bOm\x1bOM\x1bOw"), {'-', 13, '7'}},
      {"an unknown sequence in pieces", Chars("\x1b[1;5A"), {0, 141}},
      {"Linux console F1 in pieces", Chars("\x1b[[A"), {0, 59}},
      {"bracketed paste start is dropped, the text stays", Chars("\x1b[200~hi"), {'h', 'i'}},
      {"Escape before a cursor key is Alt", {Char(27), Key(KEY_UP)}, {0, 152}},
      {"Escape before F1 is Alt+F1", {Char(27), Key(KEY_F(1))}, {0, 104}},
      {"Escape before Backspace (ESC 0x7F as ncurses reports it) is Alt+Backspace",
       {Char(27), Key(KEY_BACKSPACE)},
       {0, 14}},
      {"Escape before a key without Alt code gives nothing", {Char(27), Key(KEY_BTAB)}, {}},
      {"Escape before a define_key code is Alt of its key", {Char(27), Key(kPrivateKeyBase + 71)}, {0, 151}},
      {"Alt+Shift+Tab in pieces gives nothing", Chars("\x1b\x1b[Z"), {}},
      {"Alt+Shift+Tab as ncurses reports it gives nothing", {Char(27), Char(27), Key(KEY_BTAB)}, {}},
      {"rxvt's Alt+Up", Chars("\x1b\x1b[A"), {0, 152}},
      {"Escape twice before a key code is Alt of it", {Char(27), Char(27), Key(KEY_UP)}, {0, 152}},
      {"Escape, then Alt+X", Chars("\x1b\x1bx"), {27, 0, 45}},
      {"three Escapes", Chars("\x1b\x1b\x1b"), {27, 27, 27}},
      {"a resize right after Escape leaves the Escape alone", {Char(27), Key(KEY_RESIZE)}, {27}},
      {"Escape O alone is Alt+O", Chars("\x1bO"), {0, 24}},
      {"a cut-off sequence means nothing", Chars("\x1b[1;"), {}},
      {"a sequence cut by a key keeps the key", {Char(27), Char('['), Char('1'), Key(KEY_DOWN)}, {0, 80}},
      {"a terminfo extension key", {Key(571)}, {0, 141}},
      {"keys after each other", {Key(KEY_F(10)), Char('a'), Char(13)}, {0, 68, 'a', 13}},
  };
  for (const auto& c : cases) {
    ScriptedInput input(c.inputs);
    const Decoded decoded = DecodeAll(input);
    EXPECT_EQ(decoded.codes, c.expected) << c.what;
    EXPECT_FALSE(decoded.breakPressed) << c.what;
    EXPECT_EQ(input.Left(), 0u) << c.what;
  }
}

TEST(TerminalKeyDecoder, CtrlCIsABreakWhateverComesBeforeIt) {
  // Ctrl-C discards the Escape or unfinished sequence before it but leaves complete keys on either
  // side. Some literals are split because a hex escape takes in all hex digits that follow:
  // "\x03b" would be one character, not Ctrl-C and b.
  const struct {
    const char* what;
    std::vector<TerminalInput> inputs;
    Codes expected;
  } cases[] = {
      {"between keys",
       Chars("a\x03"
             "b"),
       {'a', 'b'}},
      // The key fuzzer's finding (corpus/terminal_keys_fuzzer/escape-then-ctrl-c).
      {"right after Escape (Alt+Ctrl-C, or both in one read)", Chars("\x1b\x03"), {}},
      {"after two Escapes", Chars("\x1b\x1b\x03"), {}},
      {"inside a sequence",
       Chars("\x1b[1\x03"
             "b"),
       {'b'}},
  };
  for (const auto& c : cases) {
    ScriptedInput input(c.inputs);
    const Decoded decoded = DecodeAll(input);
    EXPECT_TRUE(decoded.breakPressed) << c.what;
    EXPECT_EQ(decoded.codes, c.expected) << c.what;
    EXPECT_EQ(input.Left(), 0u) << c.what;
  }
}

TEST(TerminalKeyDecoder, EscapeLooksOnlyAtWhatIsAlreadyThere) {
  // ncurses has waited its escape delay before handing out the Escape; waiting again would
  // slow every lone Escape down.
  ScriptedInput lone({Char(27)});
  // The decoded codes do not matter here, only the waits. Entry 0 is the read in DecodeAll that
  // fetched the Escape, and entry 1 is the decoder's own look at what follows.
  DecodeAll(lone);
  ASSERT_GE(lone.timeouts.size(), 2u);
  EXPECT_EQ(lone.timeouts[1], 0);

  // Inside a sequence the rest may still be on its way.
  ScriptedInput sequence(Chars("\x1b[25~"));
  EXPECT_EQ(DecodeAll(sequence, kLinux).codes, (Codes{0, 86}));
  // Entry 0 fetched the Escape and entry 1 the '[', so entry 2 is the first read inside the
  // sequence. It must use the 40 ms that DecodeAll gives the decoder.
  EXPECT_EQ(sequence.timeouts[2], 40);
}

// Bytes as the terminal sends them, through the UTF-8 reader the key source reads with.
TEST(TerminalKeyDecoder, StrayBytesAreDroppedAloneAndTheNextKeyActs) {
  // A pause in mid-script has to be absorbed by the UTF-8 reader. If it came out as Nothing,
  // DecodeAll would stop there and the 'a' behind it would stay unread.
  const TerminalInput pause{};
  // A bad byte may cost only itself, not the key after it. The overlong C0 80 would otherwise
  // decode to U+0000 and give {0, 3}, and ED A0 80 would decode to the surrogate U+D800.
  const struct {
    const char* what;
    std::vector<TerminalInput> bytes;
    Codes expected;
  } cases[] = {
      {"a whole character", Chars("\xc3\xa4"), {0x84}},
      {"a lone 9Bh before Alt+]", Chars("\x9b\x1b]"), {0, 27}},
      {"a lone FFh",
       Chars("\xff"
             "a"),
       {'a'}},
      {"a continuation byte alone",
       Chars("\x80"
             "b"),
       {'b'}},
      {"a lead byte before a plain key",
       Chars("\xc3"
             "x"),
       {'x'}},
      {"a lead byte before Escape", Chars("\xe2\x96\x1b]"), {0, 27}},
      {"a character cut off by a key code", {Char(0xe2), Char(0x96), Key(KEY_UP)}, {0, 72}},
      {"a character cut off by a pause", {Char(0xc3), pause, Char('a')}, {'a'}},
      {"an overlong form",
       Chars("\xc0\x80"
             "c"),
       {'c'}},
      {"a UTF-16 surrogate",
       Chars("\xed\xa0\x80"
             "d"),
       {'d'}},
      {"a lead byte before Ctrl-C", Chars("\xc3\x03"), {}},
  };
  for (const auto& c : cases) {
    ScriptedInput bytes(c.bytes);
    Utf8InputReader input(bytes, 40);
    const Decoded decoded = DecodeAll(input);
    EXPECT_EQ(decoded.codes, c.expected) << c.what;
    // Only a script that ends in Ctrl-C expects a break. back() needs at least one entry, so no
    // script here may be empty.
    EXPECT_EQ(decoded.breakPressed, c.bytes.back() == Char(3)) << c.what;
    EXPECT_EQ(bytes.Left(), 0u) << c.what;
  }
}

}  // namespace
