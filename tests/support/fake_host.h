// An in-memory host for marqplay's run: named files with or without a size
// (a pipe has none), standard output and error as strings, outputs that
// keep what is written to them, a keyboard that can be told when a key
// arrives, and the fake line's clock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "support/fake_line.h"

namespace marquil::test {

struct HostFile {
  std::string bytes;
  bool sized = true;  // false: a pipe, which can be read only once
  int fail_at_read = -1;
  int fail_with = 0;  // the read numbered fail_at_read (from 1) fails with this
};

class FakeKeyboard final : public rt::Keyboard {
 public:
  int key_after = -1;  // a key is waiting from this many looks on; -1 never
  int looks = 0;
  bool key_taken = false;
  std::vector<std::string> farewells;  // each one said, as "at line start" or "elsewhere"

  bool key_waiting() override { return key_after >= 0 && looks++ >= key_after; }
  void take_key() override { key_taken = true; }
  void set_farewell(bool at_line_start) override { at_line_start_ = at_line_start; }
  void say_farewell() override {
    farewells.push_back(at_line_start_ ? "at line start" : "elsewhere");
    said.push_back(at_line_start_ ? at_line_start_text : elsewhere_text);
  }
  void prepare_farewells(std::string_view at_line_start, std::string_view elsewhere) override {
    at_line_start_text = at_line_start;
    elsewhere_text = elsewhere;
  }
  std::string at_line_start_text = "\x1b[0m", elsewhere_text = "\x1b[0m\r\n";
  std::vector<std::string> said;  // the text of each farewell said

 private:
  bool at_line_start_ = true;
};

class FakeHost final : public rt::Host {
 public:
  // The inputs by name; "-" is standard input.
  std::map<std::string, HostFile> files;
  // Other names for a file of `files`: links to it. Two names are the same
  // file when both stand for one with a size; standard output, "-" as an
  // output, is never one of them.
  std::map<std::string, std::string> links;
  // What each output created received, by name.
  std::map<std::string, std::string> outputs;
  // For each atomic output: whether it was committed.
  std::map<std::string, bool> committed;
  int create_error = 0;    // nonzero: creating an output fails with it
  std::string out, err;    // standard output and standard error
  std::string held_notes;  // for standard error at the end
  bool output_terminal = false, input_terminal = false, utf8 = true;
  rt::TerminalSize terminal_size{80, 25};  // when standard output is a terminal
  FakeLine line;                           // its speed is standard output's
  FakeKeyboard keyboard;
  bool keyboard_taken = false;
  // The openings made, in order: "open NAME", "spool" and "create NAME".
  std::vector<std::string> calls;

  rt::ByteOutput& standard_output() override { return out_; }
  rt::ByteOutput& standard_error() override { return err_; }
  bool output_is_terminal() override { return output_terminal; }
  bool input_is_terminal() override { return input_terminal; }
  bool utf8_locale() override { return utf8; }
  rt::Clock& clock() override { return line; }
  std::uint32_t output_baud() override { return line.speed; }
  rt::TerminalSize output_size() override { return output_terminal ? terminal_size : rt::TerminalSize{}; }

  rt::Opened<rt::ByteInput> open_input(const std::string& name) override;
  rt::Opened<rt::ByteInput> spool_input(rt::ByteInput& input) override;
  rt::Opened<rt::ByteOutput> create_output(const std::string& name) override;
  // Written in place, as create_output's; its commit is noted in `committed`.
  rt::Opened<rt::AtomicOutput> create_atomic_output(const std::string& name) override;
  bool same_file(const std::string& output, const std::string& input) override;
  void hold_note(const std::string& line) override { held_notes += line; }
  rt::Keyboard* take_keyboard() override;

 private:
  class CommittedOutput final : public rt::AtomicOutput {
   public:
    CommittedOutput(std::unique_ptr<rt::ByteOutput> output, bool& committed)
        : output_(std::move(output)), committed_(committed) {}
    int write(std::string_view bytes) override { return output_->write(bytes); }
    int commit() override {
      committed_ = true;
      return 0;
    }

   private:
    std::unique_ptr<rt::ByteOutput> output_;
    bool& committed_;
  };
  class StringOutput final : public rt::ByteOutput {
   public:
    explicit StringOutput(std::string& to) : to_(to) {}
    int write(std::string_view bytes) override {
      to_ += bytes;
      return 0;
    }

   private:
    std::string& to_;
  };
  // The name of the file a name stands for, through the links.
  std::string file_of(const std::string& name) const;

  StringOutput out_{out}, err_{err};
};

}  // namespace marquil::test
