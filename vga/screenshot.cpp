// Screenshots through libpng, created with O_EXCL so that no file is ever overwritten.
#include "vga/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_view.h"
#include "vga/vga_choices.h"

namespace {

std::string g_subject = "zulk";
ScreenshotAnnouncer g_announce = nullptr;
std::string g_problem;  // why the last screenshot was not saved
const PixelImage* g_picture = nullptr;  // shown instead of the screen
std::string g_folder;                   // "" for the current directory

constexpr int kMaxAttempts = 9999;

// libpng would print its errors and warnings over the screen: a failed write is told by the
// result alone.
void QuietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; nothing with a destructor lives across the setjmp.
bool WritePng(std::FILE* file, const std::vector<png_byte>& rgb, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void SetScreenshotSubject(const std::string& name) { g_subject = name; }
const std::string& ScreenshotSubject() { return g_subject; }

std::string ScreenshotFileName(const std::string& subject, int attempt) {
  std::string stem = subject.substr(subject.find_last_of("/\\") + 1);
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  for (char& c : stem) {
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  if (stem.empty()) stem = "screen";
  if (attempt > 1) stem += "-" + std::to_string(attempt);
  return stem + ".png";
}

namespace {

enum class WriteResult { Written, NameTaken, Failed };

// Past a file-size limit (ulimit -f) a write raises SIGXFSZ, which ends the program: ignored
// while the picture is written, it makes the write fail with EFBIG instead.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &saved_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction saved_ {};
};

WriteResult WriteNewPngFile(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height) {
  const FileSizeSignalIgnored fileSizeSignal;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return WriteResult::NameTaken;
    g_problem = std::strerror(errno);  // a folder that cannot be written: Permission denied
    return WriteResult::Failed;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(path.c_str());
    return WriteResult::Failed;
  }
  std::vector<png_byte> rgb(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<png_byte>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(pixels[i]);
  }
  errno = 0;
  const bool written = WritePng(file, rgb, width, height);
  const int writeError = errno;
  if (std::fclose(file) != 0 || !written) {
    const int error = writeError != 0 ? writeError : errno;
    g_problem = error != 0 ? std::strerror(error) : "the picture could not be written";  // a full disk, a size limit
    unlink(path.c_str());
    return WriteResult::Failed;
  }
  return WriteResult::Written;
}

}  // namespace

void SetScreenshotFolder(const std::string& folder) { g_folder = folder; }

void SetScreenshotPicture(const PixelImage* picture) { g_picture = picture; }

std::optional<std::string> SaveScreenshot() {
  g_problem.clear();
  std::vector<std::uint32_t> pixels;
  int width = kFrameWidth, height = kFrameHeight;
  if (g_picture != nullptr) {
    pixels = g_picture->pixels;
    width = g_picture->width;
    height = g_picture->height;
  } else {
    // What an 80-column display shows: the window onto wide art, iCE backgrounds bright, in
    // the art's font and letter spacing, never stretched.
    const EightyColumnView shown = ViewInEightyColumns(VirtualScreen());
    const VgaLook vga = VgaLookFor(VirtualScreen().artLook);
    FrameLook look;
    look.iceColors = VirtualScreen().iceColors;
    look.palette = VirtualScreen().palette;
    look.exactColors = shown.exactColors;
    look.font = vga.font;
    look.cellWidth = vga.cellWidth;
    look.rows = shown.rows;
    width = FrameWidth(look);
    height = FrameHeight(look);
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    RenderFrame(shown.cells, look, pixels);
  }
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string name = ScreenshotFileName(g_subject, attempt);
    const WriteResult result = WriteNewPngFile(g_folder.empty() ? name : g_folder + "/" + name, pixels, width, height);
    if (result == WriteResult::Written) return name;
    if (result == WriteResult::Failed) return std::nullopt;
  }
  g_problem = "every name up to " + ScreenshotFileName(g_subject, kMaxAttempts) + " is taken";
  return std::nullopt;
}

const std::string& ScreenshotProblem() { return g_problem; }

void EnableScreenshotKey(ScreenshotAnnouncer announce) {
  g_announce = announce;
  SetScreenshotKeyAction([] {
    const std::optional<std::string> name = SaveScreenshot();
    if (g_announce != nullptr) g_announce(name);
  });
}
