// The screenshot file.
#include "screenshot/screen_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "screenshot/png_encoder.hpp"
#include "support/unique_fd.hpp"

namespace vellumio::screenshot {
namespace {

namespace fs = std::filesystem;

// More screenshots than this within one second means something else keeps
// creating these names; giving up beats looping.
constexpr unsigned kMaxSuffix = 9999;
constexpr std::size_t kWriteBufferBytes = 8192;

std::string errno_text(int error) { return std::system_category().message(error); }

// Small pieces (chunk heads, CRCs) are gathered; large ones go straight to
// the file.
class BufferedFile {
 public:
  explicit BufferedFile(int fd) : fd_(fd) { buffer_.reserve(kWriteBufferBytes); }

  Status write(const std::uint8_t* data, std::size_t size) {
    if (buffer_.size() + size <= kWriteBufferBytes) {
      buffer_.insert(buffer_.end(), data, data + size);
      return {};
    }
    if (Status s = flush(); !s) return s;
    if (size < kWriteBufferBytes) {
      buffer_.insert(buffer_.end(), data, data + size);
      return {};
    }
    return write_all(data, size);
  }

  Status flush() {
    Status s = write_all(buffer_.data(), buffer_.size());
    buffer_.clear();
    return s;
  }

 private:
  Status write_all(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return make_error(errno_text(errno));
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return {};
  }

  int fd_;
  std::vector<std::uint8_t> buffer_;
};

struct CreatedFile {
  fs::path path;
  int fd;
};

// The first free name of the second `at`, opened for writing.
Result<CreatedFile> create_exclusively(const fs::path& folder,
                                       std::chrono::system_clock::time_point at) {
  for (unsigned suffix = 0; suffix <= kMaxSuffix; ++suffix) {
    fs::path path = folder / screenshot_file_name(at, suffix);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return CreatedFile{std::move(path), fd};
    if (errno != EEXIST) return make_error(errno_text(errno));
  }
  return make_error(errno_text(EEXIST));
}

// Whether `path` still names the file open as `fd`. The folder can be
// removed, moved or replaced while the picture is written; the written file
// is then out of reach, and answering its old path would claim a screenshot
// nobody can find.
Status still_named(int fd, const fs::path& path) {
  struct stat ours {};
  struct stat named {};
  if (::fstat(fd, &ours) != 0) return make_error(errno_text(errno));
  if (::stat(path.c_str(), &named) != 0) return make_error(errno_text(errno));
  if (ours.st_dev != named.st_dev || ours.st_ino != named.st_ino) {
    return make_error("the screenshot file was moved or replaced while it was written");
  }
  return {};
}

}  // namespace

std::string screenshot_file_name(std::chrono::system_clock::time_point at, unsigned suffix) {
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &utc);
  std::string name = std::string("Vellumio_") + stamp;
  if (suffix > 0) name += "_" + std::to_string(suffix);
  return name + ".png";
}

Result<fs::path> capture_screen_to_file(platform::ScreenCapture& capture, const fs::path& folder,
                                        const UtcClock& now) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return make_error(ec.message());

  auto monitors = capture.monitors();
  if (!monitors) return make_error(monitors.error());
  if (monitors.value().empty()) return make_error(kCaptureFailedText);
  const platform::Rect area = monitors.value().front().rect;

  auto frame = capture.capture(area);
  if (!frame) return make_error(frame.error());
  const platform::Image& image = frame.value();
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return make_error("the captured picture does not hold its size in pixels");
  }

  auto created = create_exclusively(folder, now());
  if (!created) return make_error(created.error());
  UniqueFd fd(created.value().fd);
  const fs::path& path = created.value().path;

  BufferedFile file(fd.get());
  Status written = encode_png(image, [&file](const std::uint8_t* data, std::size_t size) {
    return file.write(data, size);
  });
  if (written) written = file.flush();
  if (written) written = still_named(fd.get(), path);
  if (!written) {
    // A half-written picture is worse than none: it looks like a screenshot.
    // Whatever took over the name since is left alone.
    if (still_named(fd.get(), path)) ::unlink(path.c_str());
    return make_error(written.error());
  }
  if (const int error = fd.close_now(); error != 0) {
    ::unlink(path.c_str());
    return make_error(errno_text(error));
  }
  return path;
}

}  // namespace vellumio::screenshot
