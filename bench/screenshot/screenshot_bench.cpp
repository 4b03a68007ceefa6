// Screenshot cost on the X display it runs on: capture + encode + write of
// the first monitor, beside zlib level 1 of the same frame on one core and
// beside scrot, alternating in one run; file sizes beside libpng's defaults.
// Prints medians and ratios; asserts nothing.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/gtk/x11_screen_capture.hpp"
#include "screenshot/png_encoder.hpp"
#include "screenshot/screen_file.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vellumio::platform::Image;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the whole process (every thread), in milliseconds: beside the
// wall time it shows how much of the work ran in parallel, and what a busy
// machine's scheduling took away.
double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of the calling thread: the cost of work done on one core, which a
// busy machine's scheduling leaves nearly untouched.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::uintmax_t libpng_default_size(const Image& image, const fs::path& file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, file.c_str(), 0, image.rgba.data(), 0, nullptr)) return 0;
  return fs::file_size(file);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
  const fs::path folder =
      fs::temp_directory_path() / ("vellumio-bench-shots-" + std::to_string(getpid()));
  fs::create_directories(folder);
  auto capture = vellumio::platform::gtk::make_screen_capture();

  auto monitors = capture->monitors();
  if (!monitors || monitors.value().empty()) {
    std::fprintf(stderr, "no monitor to capture\n");
    return 1;
  }
  auto frame = capture->capture(monitors.value().front().rect);
  if (!frame) {
    std::fprintf(stderr, "capture failed: %s\n", frame.error().c_str());
    return 1;
  }
  const Image& image = frame.value();
  std::vector<std::uint8_t> deflated(compressBound(image.rgba.size()));

  std::vector<double> ours, ours_cpu, capture_only, capture_cpu, zlib1, zlib1_cpu, all_strips,
      all_strips_cpu, one_strip, one_strip_cpu, scrot;
  std::uintmax_t our_size = 0, scrot_size = 0;
  const fs::path scrot_file = folder / "scrot.png";
  const std::string scrot_command = "scrot -o " + scrot_file.string();
  uLongf zlib_size = 0;
  for (int round = 0; round < rounds; ++round) {
    const double cpu_before = process_cpu_ms();
    auto start = Clock::now();
    auto written = vellumio::screenshot::capture_screen_to_file(*capture, folder);
    ours.push_back(ms_since(start));
    ours_cpu.push_back(process_cpu_ms() - cpu_before);
    if (!written) {
      std::fprintf(stderr, "screenshot failed: %s\n", written.error().c_str());
      return 1;
    }
    our_size = fs::file_size(written.value());
    fs::remove(written.value());

    start = Clock::now();
    double cpu = process_cpu_ms();
    (void)capture->capture(monitors.value().front().rect);
    capture_only.push_back(ms_since(start));
    capture_cpu.push_back(process_cpu_ms() - cpu);

    start = Clock::now();
    cpu = thread_cpu_ms();
    zlib_size = static_cast<uLongf>(deflated.size());
    compress2(deflated.data(), &zlib_size, image.rgba.data(), image.rgba.size(), Z_BEST_SPEED);
    zlib1.push_back(ms_since(start));
    zlib1_cpu.push_back(thread_cpu_ms() - cpu);

    start = Clock::now();
    cpu = process_cpu_ms();
    (void)vellumio::screenshot::encode_png_to_memory(image);
    all_strips.push_back(ms_since(start));
    all_strips_cpu.push_back(process_cpu_ms() - cpu);

    start = Clock::now();
    cpu = thread_cpu_ms();
    (void)vellumio::screenshot::encode_png_to_memory(image, 1);  // on this thread
    one_strip.push_back(ms_since(start));
    one_strip_cpu.push_back(thread_cpu_ms() - cpu);

    start = Clock::now();
    if (std::system(scrot_command.c_str()) == 0) {
      scrot.push_back(ms_since(start));
      scrot_size = fs::file_size(scrot_file);
    }
  }
  const std::uintmax_t libpng_size = libpng_default_size(image, folder / "libpng.png");
  fs::remove_all(folder);

  const double m_ours = median(ours), m_zlib = median(zlib1);
  std::printf("screenshot %dx%d, %d rounds, %u cores\n", image.width, image.height, rounds,
              std::thread::hardware_concurrency());
  std::printf(
      "  capture+encode+write (ours)      median %8.1f ms   (CPU time of all its threads %.1f "
      "ms)\n",
      m_ours, median(ours_cpu));
  std::printf(
      "    of which capture alone         median %8.1f ms   (CPU time in this process %.1f ms)\n",
      median(capture_only), median(capture_cpu));
  std::printf("  zlib level 1 of the frame, 1 core median %8.1f ms   ours/zlib1 = %.2f\n", m_zlib,
              m_ours / m_zlib);
  // Where the machine is busy with other sessions' work, the scheduler
  // shares it out per session before per thread: the strips' threads then
  // split one session's share instead of getting more of the machine.
  std::printf(
      "  our encoder alone, all strips    median %8.1f ms   (CPU time %.1f ms: %.1f cores "
      "busy)\n",
      median(all_strips), median(all_strips_cpu), median(all_strips_cpu) / median(all_strips));
  std::printf("  our encoder alone, one strip     median %8.1f ms\n", median(one_strip));
  std::printf(
      "  CPU time on one core: our encoder %.1f ms, zlib level 1 %.1f ms (ours/zlib1 = %.2f)\n",
      median(one_strip_cpu), median(zlib1_cpu), median(one_strip_cpu) / median(zlib1_cpu));
  if (!scrot.empty()) {
    std::printf("  scrot (process, capture, write)  median %8.1f ms   ours/scrot = %.2f\n",
                median(scrot), m_ours / median(scrot));
  } else {
    std::printf("  scrot: not run (missing or failed)\n");
  }
  std::printf(
      "  file size: ours %ju bytes, libpng defaults %ju (ours/libpng = %.2f), scrot %ju, zlib-1 "
      "raw %lu\n",
      our_size, libpng_size, libpng_size ? double(our_size) / double(libpng_size) : 0.0, scrot_size,
      static_cast<unsigned long>(zlib_size));
  return 0;
}
