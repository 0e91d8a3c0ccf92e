// A disk of a few pages mounted in a test's folder, so that a run can be made to fill it; it is
// unmounted when the test leaves it.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace torven::testing {

class SmallDisk {
 public:
  // A tmpfs of 16 KiB made at at, a folder made for it.
  explicit SmallDisk(std::filesystem::path at) : at_(std::move(at)) {
    std::filesystem::create_directory(at_);
    mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=16k") == 0;
    if (!mounted_) why_ = std::string("no tmpfs can be mounted here: ") + std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) {
      EXPECT_EQ(umount(at_.c_str()), 0);
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Whether the disk is there; else why not, for the test to skip with.
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace torven::testing
