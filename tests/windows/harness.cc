/*
 * Runs Windows programs under Wine and their Linux builds directly, so that a test can compare the
 * two. One Wine prefix, set up before the first test, serves each Windows run; run_windows puts
 * the script and the prefix's folder in front of the program. A WineFolder needs install before
 * its runs, since that sets both program paths and makes the Linux build's working folder.
 */
#include "windows/harness.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace marquil::test {

namespace {

constexpr uid_t nobody = 65534;

// As root, the wrapper that runs a program as nobody; nothing otherwise.
std::vector<std::string> as_user() {
  // Tests the effective user, as open_to_windows_programs does, so the folder's owner and the user
  // of the run agree.
  if (::geteuid() != 0) return {};
  return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
}

RunResult wine_sh(const std::string& command, const std::string& dir) {
  RunOptions o = {};
  o.wrapper = as_user();
  o.wrapper.push_back("/bin/bash");
  o.args = {command, dir};
  return run_child(WINE_SH, o);
}

// The prefix, with a wineserver that runs from the first test to the last:
// a program run with a file-size limit must not start one of its own,
// which the limit would stop too.
class WinePrefix final : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<TempDir>();
    open_to_windows_programs(home_->path());
    RunResult r = wine_sh("make", home_->path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = wine_sh("serve", home_->path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  // The server is stopped while its prefix still exists; only then is the folder let go.
  void TearDown() override {
    wine_sh("stop", home_->path());
    home_.reset();
  }
  const std::string& dir() const { return home_->path(); }

 private:
  std::unique_ptr<TempDir> home_;
};

// GoogleTest owns and deletes the environment. Its folder exists only from SetUp to TearDown, so
// run_windows must be called from within a test.
WinePrefix* const prefix = static_cast<WinePrefix*>(::testing::AddGlobalTestEnvironment(new WinePrefix));

}  // namespace

const std::vector<Builds>& both_builds() {
  static const std::vector<Builds> builds = {{MARQUIL_BIN, MARQUIL_EXE}, {MARQ286_BIN, MARQ286_EXE}};
  return builds;
}

// Needs an absolute path: "/tmp/a" becomes "Z:\tmp\a", Wine's usual drive for the root folder.
std::string windows_path(const std::string& path) {
  std::string w = "Z:" + path;
  std::replace(w.begin(), w.end(), '/', '\\');
  return w;
}

// Changes the folder alone, not what is already in it, and does nothing unless root.
void open_to_windows_programs(const std::string& path) {
  if (::geteuid() == 0 && ::chown(path.c_str(), nobody, nobody) != 0) ADD_FAILURE() << "chown " << path;
}

RunResult run_windows(const std::string& program, RunOptions o) {
  std::vector<std::string> wrapper = as_user();
  wrapper.insert(wrapper.end(), {"/bin/bash", WINE_SH, "run", prefix->dir()});
  // The caller's own wrapper words stay, after these.
  o.wrapper.insert(o.wrapper.begin(), wrapper.begin(), wrapper.end());
  return run_child(program, o);
}

void WineFolder::install(const Builds& builds) {
  open_to_windows_programs(dir.path());
  program = install_copy(builds.windows_program, dir.file("bin"));
  linux_program = install_copy(builds.linux_program, dir.file("bin/linux"));
  std::filesystem::create_directory(dir.file("linux"));
}

void WineFolder::write_both(const std::string& name, const std::string& bytes) const {
  dir.write(name, bytes);
  dir.write("linux/" + name, bytes);
}

RunResult WineFolder::run(const std::vector<std::string>& args, RunOptions o) {
  o.args = args;
  if (o.cwd.empty()) o.cwd = dir.path();
  return run_windows(program, o);
}

// Starts in linux/ by default, where write_both puts its second copy, so one relative name finds
// the same bytes in both runs.
RunResult WineFolder::run_linux(const std::vector<std::string>& args, RunOptions o) {
  o.args = args;
  if (o.cwd.empty()) o.cwd = dir.file("linux");
  return run_child(linux_program, o);
}

std::string WineFolder::echo(const std::vector<std::string>& words) const {
  return echo_line(windows_path(program), words);
}

std::string WineFolder::echo_linux(const std::vector<std::string>& words) const {
  return echo_line(linux_program, words);
}

}  // namespace marquil::test
