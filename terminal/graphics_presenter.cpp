// Graphics straight to the terminal between ncurses' refreshes, which ncurses never sees:
// after a picture the presenter below is told its screen is lost and draws it whole again.
#include "terminal/graphics_presenter.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/pixel_image.h"
#include "console/screen_buffer.h"
#include "console/screen_changes.h"
#include "console/screen_view.h"
#include "console/terminal_colors.h"
#include "console/timer.h"
#include "terminal/chafa_library.h"
#include "terminal/pixel_encoders.h"
#include "terminal/terminal_type.h"
#include "vga/vga_choices.h"
#include "vga/vga_frame.h"

namespace {

// Kitty: an image for each frame row, each shown in placement kRowPlacement, so that placing
// it again elsewhere moves it. Ids are handed out afresh for each new row image and never
// reused while an image of that id is shown.
constexpr std::uint32_t kFirstRowImageId = 100;
constexpr std::uint32_t kRowPlacement = 1;
// Sixel display mode (DECSDM): images are drawn from the screen's corner and never scroll
// it (an image at the cursor that reaches the bottom line makes xterm scroll, whatever its
// bands). So every strip is an image from the corner, transparent down to the strip; the
// cursor is put there too, for terminals that read the mode the other way round. And the
// cursor stays beside an image (8452).
constexpr char kSixelModesOn[] = "\x1b[?80h\x1b[?8452h";
constexpr char kSixelModesOff[] = "\x1b[?8452l\x1b[?80l";
// Cleared black, whatever the terminal's own background (the screen's is black).
constexpr char kBlackScreen[] = "\x1b[0;40m\x1b[2J\x1b[0m";

bool InTmux() {
  const char* tmux = std::getenv("TMUX");
  return tmux != nullptr && *tmux != '\0';
}

// Every kitty command in `bytes` wrapped for tmux.
std::string WrapKittyForTmux(const std::string& bytes) {
  std::string out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t start = bytes.find("\x1b_G", at);
    if (start == std::string::npos) {
      out.append(bytes, at, std::string::npos);
      break;
    }
    const std::size_t end = bytes.find("\x1b\\", start);
    if (end == std::string::npos) {
      out.append(bytes, at, std::string::npos);
      break;
    }
    out.append(bytes, at, start - at);
    out += TmuxPassthrough(std::string_view(bytes).substr(start, end + 2 - start));
    at = end + 2;
  }
  return out;
}

std::string CursorTo(int row, int column) {  // 0-based
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

class GraphicsPresenter final : public GraphicsTerminalPresenter {
 public:
  GraphicsPresenter(TerminalPresenter& inner, const GraphicsRequest& request) : inner_(inner), request_(request) {}

  void Start() override;
  void Present(ScreenBuffer& screen) override;
  void PresentPaced(ScreenBuffer& screen) override;
  bool Active() const override { return inner_.Active(); }
  void Suspend() override;
  void Resume() override;
  void ShutDown(bool keepScreen) override;
  void HandleResize() override;
  bool ShowsSizeNotice() const override { return inner_.ShowsSizeNotice(); }
  void RestoreTerminalFromSignal() override { inner_.RestoreTerminalFromSignal(); }
  bool ShowImage(const PixelImage& image) override;
  std::optional<std::int64_t> NextTimedChangeMs() const override;
  void PresentTimedChange() override;
  void EndImage() override;
  const GraphicsState& State() const override { return state_; }
  std::uint64_t GraphicsBytesWritten() const override { return bytesWritten_; }

 private:
  void Write(const std::string& bytes);
  // A tall screen that does not fit goes to the ncurses presenter's window of rows.
  bool PixelsFit() const { return LINES >= VirtualScreen().rows && COLS >= kScreenColumns; }
  void GiveScreenBackToNcurses();
  void PresentPixels(ScreenBuffer& screen);
  void SendStrip(int firstRow, int lastRow);  // Sixel; 0-based cell rows
  // Kitty: row `row`'s pixels as a new image, over the one it had, which then goes.
  std::string KittyRowBytes(int row);
  std::uint32_t NewRowImageId();
  std::string ForKitty(const std::string& bytes) const { return tmux_ ? WrapKittyForTmux(bytes) : bytes; }
  std::string PictureBytes(const PixelImage& image, int& columns, int& rows);

  TerminalPresenter& inner_;
  GraphicsRequest request_;
  GraphicsState state_;
  std::uint64_t bytesWritten_ = 0;
  bool imageShown_ = false;
  bool tmux_ = false;
  // Pixels: the frame the terminal shows, the layout it lies in.
  bool pixelsValid_ = false;
  int frameWidth_ = kFrameWidth, frameHeight_ = kFrameHeight;
  int frameRows_ = kScreenRows;
  std::vector<std::uint32_t> shown_, drawing_;
  bool blinkingCells_ = false;  // what the last frame held: the phases change it by themselves
  bool cursorShowing_ = false;
  std::vector<std::uint32_t> rowImages_;  // kitty: the image id each frame row shows, 0 for none
  std::uint32_t nextImageId_ = kFirstRowImageId;
  int top_ = 0, left_ = 0, lines_ = 0, columns_ = 0;
};

void GraphicsPresenter::Write(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  bytesWritten_ += length;
  while (length > 0) {
    const ssize_t n = write(STDOUT_FILENO, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void GraphicsPresenter::Start() {
  tmux_ = InTmux();
  // The Linux console speaks neither protocol and would print the kitty query as text.
  const char* term = std::getenv("TERM");
  const bool linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  // A terminal type the ncurses presenter refuses is refused before anything is sent.
  const bool ask = (request_.mode == GraphicsMode::Auto || request_.pixels) && !linuxConsole &&
                   LookUpTerminalType() == TerminalTypeKind::Usable;
  // Asked before ncurses draws anything, in a raw mode of its own: a terminal that does not
  // know the kitty query prints it as text on the line the cursor is on, which is erased
  // right after (the terminal acts on the bytes in order).
  if (ask) {
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios raw = saved;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      // The palette's entries in the same round, for the ncurses presenter.
      PaletteAnswers palette;
      const bool askPalette = ShouldAskForPalette();
      state_.terminal = AskTerminalGraphics(STDIN_FILENO, STDOUT_FILENO, kGraphicsQueryTimeoutMs, tmux_,
                                            askPalette ? &palette : nullptr);
      inner_.UseAskedPalette(askPalette ? std::optional<PaletteAnswers>(palette) : std::nullopt);
      tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
  }
  inner_.Start();
  // Keys typed during the query are read as if it had not been: back to ncurses' queue,
  // which gives the last one pushed first.
  for (auto key = state_.terminal.otherInput.rbegin(); key != state_.terminal.otherInput.rend(); ++key) {
    ungetch(static_cast<unsigned char>(*key));
  }
  state_.mode = ChooseGraphicsMode(request_.mode, state_.terminal);
  if (state_.mode == GraphicsMode::Auto) state_.mode = GraphicsMode::Symbols;
  const bool pixelMode = state_.mode == GraphicsMode::Kitty || state_.mode == GraphicsMode::Sixel;
  const bool spoken = (state_.mode == GraphicsMode::Kitty && state_.terminal.kitty) ||
                      (state_.mode == GraphicsMode::Sixel && state_.terminal.sixel) ||
                      request_.mode != GraphicsMode::Auto;
  // Pixels need to know how large a cell is; a Sixel strip is drawn in the terminal's pixels.
  state_.pixels = request_.pixels && pixelMode && spoken && state_.terminal.cellWidth > 0 &&
                  state_.terminal.cellHeight > 0 && !(state_.mode == GraphicsMode::Sixel && tmux_);
  if (state_.pixels) {
    curs_set(0);
    if (state_.mode == GraphicsMode::Sixel) Write(kSixelModesOn);
    pixelsValid_ = false;
    Present(VirtualScreen());
  }
}

void GraphicsPresenter::PresentPaced(ScreenBuffer& screen) {
  if (state_.pixels) {
    GraphicsTerminalPresenter::PresentPaced(screen);  // at most about 60 frames a second
  } else {
    inner_.PresentPaced(screen);
  }
}

void GraphicsPresenter::Present(ScreenBuffer& screen) {
  if (imageShown_) return;
  if (!state_.pixels || !inner_.Active()) {
    inner_.Present(screen);
    return;
  }
  if (!PixelsFit()) {
    // Too small for the 80x25 frame: the ncurses presenter's notice.
    if (pixelsValid_) GiveScreenBackToNcurses();
    pixelsValid_ = false;
    inner_.Present(screen);
    return;
  }
  PresentPixels(screen);
}

void GraphicsPresenter::GiveScreenBackToNcurses() {
  if (state_.mode == GraphicsMode::Kitty) Write(ForKitty(KittyDeleteAll()));
  Write("\x1b[2J");
  inner_.ForgetScreen();
}

void GraphicsPresenter::PresentPixels(ScreenBuffer& screen) {
  const bool ring = screen.pendingBells > 0;
  screen.pendingBells = 0;
  const ScreenChanges changes = TakeScreenChanges(screen);
  if (lines_ != LINES || columns_ != COLS || frameRows_ != screen.rows) pixelsValid_ = false;
  frameRows_ = screen.rows;  // a terminal row for each, 50 for the VGA's 80x50 text mode
  const EightyColumnView view = ViewInEightyColumns(screen);
  FrameLook look;
  const VgaLook vga = VgaLookFor(screen.artLook);  // the window's font and cell width
  look.font = vga.font;
  look.cellWidth = vga.cellWidth;
  look.iceColors = screen.iceColors;
  look.palette = screen.palette;
  look.exactColors = view.exactColors;
  // Blink and the cursor at the VGA's rate: the key wait wakes at each phase
  // (NextTimedChangeMs).
  const std::int64_t nowMs = MonotonicMs();
  look.blinkShown = BlinkShownAt(nowMs);
  cursorShowing_ = screen.cursorVisible && view.cursorColumn != 0;
  blinkingCells_ = !screen.iceColors && ScreenHasBlinkingCells(view.cells);
  look.cursorShown = cursorShowing_ && CursorShownAt(nowMs);
  look.cursorColumn = std::max(view.cursorColumn, 1);
  look.cursorRow = screen.cursorRow;
  look.rows = view.rows;
  frameWidth_ = FrameWidth(look);
  frameHeight_ = FrameHeight(look);
  drawing_.resize(static_cast<std::size_t>(frameWidth_) * frameHeight_);
  RenderFrame(view.cells, look, drawing_);
  const int rowPixels = frameHeight_ / frameRows_;
  const std::size_t rowSize = static_cast<std::size_t>(frameWidth_) * rowPixels;

  std::string kitty;  // kitty's commands for this frame, in one write
  int movedFrom = 0, movedTo = 0;  // kitty: the rows whose images a scroll moved
  if (!pixelsValid_ || shown_.size() != drawing_.size()) {
    lines_ = LINES;
    columns_ = COLS;
    top_ = (LINES - frameRows_) / 2;
    left_ = (COLS - kScreenColumns) / 2;
    Write(kBlackScreen);
    if (state_.mode == GraphicsMode::Kitty) Write(ForKitty(KittyDeleteAll()));
    shown_.assign(drawing_.size(), 0xFFFFFFFFu);  // nothing matches: every row goes out
    rowImages_.assign(static_cast<std::size_t>(frameRows_), 0);
    pixelsValid_ = true;
  } else if (changes.ScrollCount() > 0) {
    const int first = changes.ScrollTop() - 1;
    const int count = std::min(changes.ScrollCount(), frameRows_ - first);
    if (state_.mode == GraphicsMode::Sixel) {
      // The terminal's rows move up as the screen's did; Sixel pixels move with them.
      Write("\x1b[" + std::to_string(top_ + first + 1) + ";" + std::to_string(top_ + frameRows_) + "r" +
            CursorTo(top_ + frameRows_ - 1, 0) + "\x1b[" + std::to_string(count) + "S\x1b[r");
    } else {
      // Kitty images stay where they were put: those scrolled out go, the rest are placed
      // again below (the rows that still match) and the rows that came in go out new.
      for (int row = first; row < first + count; ++row) {
        const std::uint32_t id = rowImages_[static_cast<std::size_t>(row)];
        if (id != 0) kitty += ForKitty(KittyDelete(id));
      }
      std::move(rowImages_.begin() + first + count, rowImages_.end(), rowImages_.begin() + first);
      std::fill(rowImages_.end() - count, rowImages_.end(), 0);
      movedFrom = first;
      movedTo = frameRows_ - count;
    }
    std::move(shown_.begin() + static_cast<std::ptrdiff_t>((first + count) * rowSize), shown_.end(),
              shown_.begin() + static_cast<std::ptrdiff_t>(first * rowSize));
    std::fill(shown_.end() - static_cast<std::ptrdiff_t>(count * rowSize), shown_.end(), 0xFFFFFFFFu);
  }
  // The rows whose pixels differ: Sixel in strips of neighbouring rows, kitty a row each.
  const auto differs = [&](int row) {
    return !std::equal(drawing_.begin() + static_cast<std::ptrdiff_t>(row * rowSize),
                       drawing_.begin() + static_cast<std::ptrdiff_t>((row + 1) * rowSize),
                       shown_.begin() + static_cast<std::ptrdiff_t>(row * rowSize));
  };
  if (state_.mode == GraphicsMode::Kitty) {
    for (int row = 0; row < frameRows_; ++row) {
      const std::uint32_t id = rowImages_[static_cast<std::size_t>(row)];
      if (differs(row)) {
        kitty += KittyRowBytes(row);
      } else if (row >= movedFrom && row < movedTo && id != 0) {
        kitty += CursorTo(top_ + row, left_) + ForKitty(KittyPlace(id, kRowPlacement, kScreenColumns, 1));
      }
    }
    if (!kitty.empty()) Write(kitty);
  } else {
    std::vector<std::pair<int, int>> strips;
    int stripStart = -1;
    for (int row = 0; row <= frameRows_; ++row) {
      const bool rowDiffers = row < frameRows_ && differs(row);
      if (rowDiffers && stripStart < 0) stripStart = row;
      if (!rowDiffers && stripStart >= 0) {
        strips.emplace_back(stripStart, row - 1);
        stripStart = -1;
      }
    }
    for (const auto& [first, last] : strips) SendStrip(first, last);
  }
  shown_ = drawing_;
  if (ring) Write("\a");
}

std::uint32_t GraphicsPresenter::NewRowImageId() {
  for (;;) {
    const std::uint32_t id = nextImageId_;
    nextImageId_ = nextImageId_ == 0xFFFFFFFFu ? kFirstRowImageId : nextImageId_ + 1;
    if (std::find(rowImages_.begin(), rowImages_.end(), id) == rowImages_.end()) return id;
  }
}

std::string GraphicsPresenter::KittyRowBytes(int row) {
  const int rowPixels = frameHeight_ / frameRows_;
  const std::span<const std::uint32_t> pixels(drawing_.data() + static_cast<std::size_t>(row) * rowPixels * frameWidth_,
                                              static_cast<std::size_t>(rowPixels) * frameWidth_);
  std::uint32_t& shownId = rowImages_[static_cast<std::size_t>(row)];
  const std::uint32_t oldId = shownId;
  shownId = NewRowImageId();
  // The frame's own pixels; the terminal scales them into the cells. The new image is
  // there before the old one goes, so the row is never empty on the screen.
  std::string commands = EncodeKitty(pixels, frameWidth_, rowPixels, kScreenColumns, 1, shownId, kRowPlacement);
  if (oldId != 0) commands += KittyDelete(oldId);
  return CursorTo(top_ + row, left_) + ForKitty(commands);
}

void GraphicsPresenter::SendStrip(int firstRow, int lastRow) {
  const int rowPixels = frameHeight_ / frameRows_;
  const int rows = lastRow - firstRow + 1;
  const std::span<const std::uint32_t> strip(
      drawing_.data() + static_cast<std::size_t>(firstRow) * rowPixels * frameWidth_,
      static_cast<std::size_t>(rows) * rowPixels * frameWidth_);
  // Scaled to the terminal's cells, nearest pixel.
  const int width = kScreenColumns * state_.terminal.cellWidth;
  const int height = rows * state_.terminal.cellHeight;
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width) * height);
  const int stripHeight = rows * rowPixels;
  for (int y = 0; y < height; ++y) {
    const std::size_t sourceRow = static_cast<std::size_t>(std::int64_t{y} * stripHeight / height) * frameWidth_;
    for (int x = 0; x < width; ++x) {
      scaled[static_cast<std::size_t>(y) * width + x] =
          strip[sourceRow + static_cast<std::size_t>(std::int64_t{x} * frameWidth_ / width)];
    }
  }
  Write(CursorTo(0, 0) + EncodeSixel(scaled, width, height, state_.terminal.sixelRegisters,
                                     left_ * state_.terminal.cellWidth, (top_ + firstRow) * state_.terminal.cellHeight));
}

void GraphicsPresenter::Suspend() {
  if (state_.pixels && state_.mode == GraphicsMode::Sixel) Write(kSixelModesOff);
  inner_.Suspend();
}

void GraphicsPresenter::Resume() {
  inner_.Resume();
  if (state_.pixels) {
    curs_set(0);
    if (state_.mode == GraphicsMode::Sixel) Write(kSixelModesOn);
    pixelsValid_ = false;
    Present(VirtualScreen());
  }
}

void GraphicsPresenter::ShutDown(bool keepScreen) {
  if (imageShown_ && state_.mode == GraphicsMode::Kitty) Write(KittyDeleteAll());
  if (state_.pixels) {
    if (state_.mode == GraphicsMode::Kitty) Write(ForKitty(KittyDeleteAll()));
    if (state_.mode == GraphicsMode::Sixel) Write(kSixelModesOff);
    // The last frame goes out as characters: that is what stays on the terminal.
    if (inner_.Active()) {
      inner_.ForgetScreen();
      inner_.Present(VirtualScreen());
      redrawwin(stdscr);
    }
  }
  inner_.ShutDown(keepScreen);
}

void GraphicsPresenter::HandleResize() {
  pixelsValid_ = false;
  inner_.HandleResize();
  if (state_.pixels && !imageShown_) Present(VirtualScreen());
}

std::string GraphicsPresenter::PictureBytes(const PixelImage& image, int& columns, int& rows) {
  std::string why;
  const ChafaLibrary* chafa = LoadChafa(why);
  const GlibLibrary* glib = chafa != nullptr ? LoadGlib(why) : nullptr;
  if (glib == nullptr) return {};
  const int cellWidth = state_.terminal.cellWidth > 0 ? state_.terminal.cellWidth : 8;
  const int cellHeight = state_.terminal.cellHeight > 0 ? state_.terminal.cellHeight : 16;
  const bool symbols = state_.mode == GraphicsMode::Symbols;
  // The largest whole scale that fits the terminal's pixels (symbols: the cells), or fit.
  const std::int64_t roomWidth = std::int64_t{COLS} * (symbols ? 1 : cellWidth);
  // Images keep off the bottom line: one reaching it may make the terminal scroll (a Sixel
  // image's last band, the cursor set below a kitty image).
  const int lines = symbols ? LINES : std::max(LINES - 1, 1);
  const std::int64_t roomHeight = std::int64_t{lines} * (symbols ? 2 : cellHeight);
  const std::int64_t scale = std::max<std::int64_t>(1, std::min(roomWidth / image.width, roomHeight / image.height));
  const std::int64_t pixelWidth = std::min<std::int64_t>(image.width * scale, roomWidth);
  const std::int64_t pixelHeight = std::min<std::int64_t>(image.height * scale, roomHeight);
  gint width = symbols ? COLS : static_cast<gint>((pixelWidth + cellWidth - 1) / cellWidth);
  gint height = symbols ? LINES : static_cast<gint>((pixelHeight + cellHeight - 1) / cellHeight);
  width = std::clamp(width, 1, COLS);
  height = std::clamp(height, 1, lines);
  chafa->calc_canvas_geometry(image.width, image.height, &width, &height,
                              symbols ? 0.5f : static_cast<gfloat>(cellWidth) / static_cast<gfloat>(cellHeight),
                              symbols, FALSE);
  columns = width;
  rows = height;
  ChafaCanvasConfig* config = chafa->canvas_config_new();
  chafa->canvas_config_set_geometry(config, width, height);
  chafa->canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
  ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
  if (state_.mode == GraphicsMode::Sixel) {
    canvasMode = state_.terminal.sixelRegisters >= 256 ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_16;
  } else if (symbols) {
    switch (ChooseColorMode(COLORS, COLOR_PAIRS)) {
      case TerminalColorMode::Direct:
        canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
        break;
      case TerminalColorMode::Xterm256:
        canvasMode = CHAFA_CANVAS_MODE_INDEXED_240;
        break;
      case TerminalColorMode::Sixteen:
        canvasMode = CHAFA_CANVAS_MODE_INDEXED_16;
        break;
      case TerminalColorMode::Eight:
        canvasMode = CHAFA_CANVAS_MODE_INDEXED_8;
        break;
      case TerminalColorMode::Monochrome:
        canvasMode = CHAFA_CANVAS_MODE_FGBG;
        break;
    }
  }
  chafa->canvas_config_set_canvas_mode(config, canvasMode);
  chafa->canvas_config_set_pixel_mode(config, state_.mode == GraphicsMode::Kitty   ? CHAFA_PIXEL_MODE_KITTY
                                              : state_.mode == GraphicsMode::Sixel ? CHAFA_PIXEL_MODE_SIXELS
                                                                                   : CHAFA_PIXEL_MODE_SYMBOLS);
  ChafaSymbolMap* symbolMap = chafa->symbol_map_new();
  chafa->symbol_map_add_by_tags(symbolMap,
                                static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
  chafa->canvas_config_set_symbol_map(config, symbolMap);
  ChafaCanvas* canvas = chafa->canvas_new(config);
  // Enlarged here by the whole scale, nearest pixel, so that chafa's smooth scaling has
  // only the last fraction to do and the pixels stay sharp.
  const int drawnScale = symbols ? 1 : static_cast<int>(scale);
  const int drawnWidth = image.width * drawnScale, drawnHeight = image.height * drawnScale;
  std::vector<std::uint32_t> bgra(static_cast<std::size_t>(drawnWidth) * drawnHeight);
  for (int y = 0; y < drawnHeight; ++y) {
    for (int x = 0; x < drawnWidth; ++x) {
      bgra[static_cast<std::size_t>(y) * drawnWidth + x] =
          0xFF000000u | image.pixels[static_cast<std::size_t>(y / drawnScale) * image.width + x / drawnScale];
    }
  }
  chafa->canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(bgra.data()),
                                drawnWidth, drawnHeight, drawnWidth * 4);
  ChafaTermInfo* termInfo = chafa->term_db_get_fallback_info(chafa->term_db_get_default());
  GString* printed = chafa->canvas_print(canvas, termInfo);
  std::string bytes(printed->str, printed->len);
  glib->string_free(printed, TRUE);
  chafa->term_info_unref(termInfo);
  chafa->canvas_unref(canvas);
  chafa->symbol_map_unref(symbolMap);
  chafa->canvas_config_unref(config);
  return bytes;
}

std::optional<std::int64_t> GraphicsPresenter::NextTimedChangeMs() const {
  if (!state_.pixels || imageShown_ || !pixelsValid_ || (!blinkingCells_ && !cursorShowing_)) return std::nullopt;
  return NextPhaseChangeMs(MonotonicMs());
}

void GraphicsPresenter::PresentTimedChange() {
  if (state_.pixels && inner_.Active()) Present(VirtualScreen());
}

bool GraphicsPresenter::ShowImage(const PixelImage& image) {
  if (!inner_.Active() || state_.mode == GraphicsMode::None || image.width <= 0 || image.height <= 0) return false;
  int columns = 0, rows = 0;
  const std::string picture = PictureBytes(image, columns, rows);
  if (picture.empty()) return false;
  std::string bytes;
  if (!imageShown_) {
    std::fflush(stdout);
    if (state_.mode == GraphicsMode::Kitty || (state_.pixels && state_.mode == GraphicsMode::Kitty))
      bytes += KittyDeleteAll();
    bytes += kBlackScreen;
    // A picture is drawn at the cursor: the pixels' display mode is off meanwhile.
    if (state_.pixels && state_.mode == GraphicsMode::Sixel) bytes += kSixelModesOff;
    curs_set(0);
  }
  const int top = std::max((LINES - rows) / 2, 0);
  const int left = std::max((COLS - columns) / 2, 0);
  if (state_.mode == GraphicsMode::Symbols) {
    // Line by line, each at the picture's left edge.
    std::size_t at = 0;
    for (int row = 0; at < picture.size(); ++row) {
      std::size_t end = picture.find('\n', at);
      if (end == std::string::npos) end = picture.size();
      bytes += CursorTo(top + row, left) + picture.substr(at, end - at);
      at = end + 1;
    }
    bytes += "\x1b[0m";
  } else {
    bytes += CursorTo(top, left) + picture;
  }
  if (tmux_ && state_.mode == GraphicsMode::Kitty) bytes = WrapKittyForTmux(bytes);
  Write(bytes);
  imageShown_ = true;
  return true;
}

void GraphicsPresenter::EndImage() {
  if (!imageShown_) return;
  imageShown_ = false;
  if (state_.mode == GraphicsMode::Kitty) Write(ForKitty(KittyDeleteAll()));
  Write(kBlackScreen);
  if (state_.pixels && state_.mode == GraphicsMode::Sixel) Write(kSixelModesOn);
  if (state_.pixels && PixelsFit()) {
    pixelsValid_ = false;
    Present(VirtualScreen());
    return;
  }
  inner_.RedrawAll();
}

}  // namespace

GraphicsTerminalPresenter& GraphicsPresenterOver(TerminalPresenter& inner, const GraphicsRequest& request) {
  static GraphicsPresenter presenter(inner, request);
  return presenter;
}
