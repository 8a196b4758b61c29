/*
 * Appends one JSON event as a line to a size-capped file, moving the full file aside first, and
 * reports failures as false instead of throwing them.
 */
#include "services/PlayEventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tb {

PlayEventLog::PlayEventLog(std::filesystem::path file, std::uintmax_t capBytes)
    : file_(std::move(file)), cap_(capBytes) {}

std::filesystem::path PlayEventLog::rotatedFile() const {
  std::filesystem::path rotated = file_;
  rotated += ".1";
  return rotated;
}

bool PlayEventLog::Append(const nlohmann::json& event) {
  if (file_.empty() || cap_ == 0) return false;
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  line += '\n';
  if (line.size() > cap_) return false;  // one event never outgrows the file
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file_, ec);
  // A missing file sets ec and skips this. With a cap of 100, 90 bytes on disk and a 20-byte line,
  // 110 exceeds 100, so the file is moved first.
  if (!ec && size + line.size() > cap_) {
    std::filesystem::rename(file_, rotatedFile(), ec);
    if (ec) return false;
  }
  // O_NOFOLLOW: a link planted in the save folder is never written through.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  ::fchmod(fd, 0600);
  const char* p = line.data();
  std::size_t left = line.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      // A signal before anything was written is no failure; short writes advance p and go round
      // again.
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= std::size_t(n);
  }
  ::close(fd);
  return ok;
}

}  // namespace tb
