#include "terminal/terminal_answer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

std::optional<std::string> AskTerminal(int inFd, int outFd, std::string_view question, int timeoutMs,
                                       const std::function<bool(const std::string&)>& complete) {
  std::size_t written = 0;
  while (written < question.size()) {
    const ssize_t n = write(outFd, question.data() + written, question.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    written += static_cast<std::size_t>(n);
  }
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!complete(answer)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd wait{inFd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[512];
    const ssize_t n = read(inFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  return answer;
}
