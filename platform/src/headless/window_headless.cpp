// Scripted input: the commands of a text file become the events a window
// would report, so tests and people can drive the program without a display.
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/time.h"
#include "platform/window.h"

namespace platform {
namespace {

// The driven time one idle pass takes: 55555 microseconds after truncation, so 18 passes fall 10
// short of a second.
constexpr std::uint64_t kTickMicros = 1000000 / 18;

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative char values other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The virtual key of a key name; 0 when unknown.
std::uint16_t KeyByName(const std::string& name) {
  struct Named {
    const char* name;
    std::uint16_t key;
  };
  static const Named kNames[] = {
      {"enter", 0x0D}, {"return", 0x0D}, {"escape", 0x1B}, {"esc", 0x1B},    {"backspace", 0x08},
      {"tab", 0x09},   {"space", 0x20},  {"pause", 0x13},  {"pageup", 0x21}, {"pagedown", 0x22},
      {"end", 0x23},   {"home", 0x24},   {"left", 0x25},   {"up", 0x26},     {"right", 0x27},
      {"down", 0x28},  {"insert", 0x2D}, {"delete", 0x2E}, {"shift", 0x10},  {"ctrl", 0x11},
  };
  const std::string n = Lower(name);
  for (const Named& k : kNames)
    if (n == k.name) return k.key;
  // Letters and digits use their uppercase ASCII code, so "a" gives 0x41. A lone "f" is caught
  // here as the letter.
  if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0])))
    return static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(n[0])));
  if (n.size() >= 2 && n[0] == 'f' && std::isdigit(static_cast<unsigned char>(n[1]))) {
    // "f5" gives 0x6F + 5 = 0x74; "f13" is out of range and ends as unknown.
    const int f = std::atoi(n.c_str() + 1);
    if (f >= 1 && f <= 12) return static_cast<std::uint16_t>(0x6F + f);
  }
  if (n.size() > 2 && n[0] == '0' && n[1] == 'x') {
    const long v = std::strtol(n.c_str() + 2, nullptr, 16);
    // Zero is excluded because it is the answer for an unknown key.
    if (v > 0 && v < 0x100) return static_cast<std::uint16_t>(v);
  }
  return 0;
}

// CheckLine refuses a command not listed here, so a new one needs an entry as well as a branch in
// ReadCommand.
const char* const kCommands[] = {"move", "press", "release", "click", "key",
                                 "char", "wait",  "save",    "quit",  "close"};

// What is wrong with one line of a script, or "" when it is sound.
std::string CheckLine(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd) || cmd[0] == '#') return "";
  cmd = Lower(cmd);
  bool known = false;
  for (const char* c : kCommands) known = known || cmd == c;
  if (!known) {
    std::string list;
    for (const char* c : kCommands) list += std::string(list.empty() ? "" : ", ") + c;
    return "unknown command \"" + cmd + "\" (the commands are " + list + ")";
  }
  if (cmd == "move") {
    int x = 0, y = 0;
    if (!(in >> x >> y)) return "move needs a position X Y";
  } else if (cmd == "key") {
    std::string name;
    if (!(in >> name)) return "key needs a key name";
    if (!KeyByName(name)) return "unknown key \"" + name + "\"";
  } else if (cmd == "wait") {
    long n = 0;
    if (!(in >> n)) return "wait needs a number of passes";
  } else if (cmd == "press" || cmd == "release" || cmd == "click") {
    std::string which;
    // The button may be left out; Button then takes the left one.
    if ((in >> which) && Lower(which) != "left" && Lower(which) != "right")
      return "unknown button \"" + which + "\" (left or right)";
  }
  return "";
}

// Plays a script one command at a time. The constructor loads and checks the lines, ReadCommand
// turns the next one into queued events or a wait count, and Poll hands the events out. A command
// is read only when the queue is empty and no wait is left, which keeps events in script order.
class HeadlessWindow final : public Window {
 public:
  explicit HeadlessWindow(const std::string& path) {
    Push(InputKind::kActivate);
    if (path.empty()) {
      Push(InputKind::kQuit);  // nothing would ever drive the program
      // Keeps ReadCommand from running and queueing a second quit.
      done_ = true;
      return;
    }
    // Read and checked whole at the start, so a mistake stops the program
    // before it runs rather than being skipped halfway.
    std::ifstream file(path);
    std::string line;
    while (file && std::getline(file, line)) lines_.push_back(line);
    // Reaching the end of the file sets eof and fail but not bad, so a normal read passes this
    // test.
    if (!file.is_open() || file.bad()) {
      const int err = errno;
      failure_ = "cannot read the input script " + path + " (" +
                 (err ? std::strerror(err) : "read error") + ")";
      lines_.clear();
    }
    // The program refuses a window with a failure; played anyway, it skips
    // what it cannot use.
    for (std::size_t i = 0; i < lines_.size() && failure_.empty(); ++i) {
      const std::string wrong = CheckLine(lines_[i]);
      if (!wrong.empty())
        failure_ = "input script " + path + " line " + std::to_string(i + 1) + ": " + wrong;
    }
  }

  std::string Failure() const override { return failure_; }

  bool Poll(InputEvent* event) override {
    if (TakeTerminateRequest()) {
      // A terminate request overtakes queued events and waits. Push fills in the position and
      // modifiers, then the event is taken straight off the back, leaving the others in order.
      Push(InputKind::kTerminate);
      *event = queue_.back();
      queue_.pop_back();
      return true;
    }
    // Once "wait 3" has been read, three calls end here and move the driven clock 166665
    // microseconds in all; the call after them reads on.
    if (queue_.empty() && waitLeft_ > 0) {
      --waitLeft_;
      AdvanceClock(kTickMicros);
      return false;
    }
    while (queue_.empty() && waitLeft_ == 0 && !done_) ReadCommand();
    // Still empty means a wait was just read or the script is over. The call that reads a wait
    // uses up none of its passes.
    if (queue_.empty()) return false;
    *event = queue_.front();
    queue_.pop_front();
    return true;
  }

  bool Pending() override {
    if (!queue_.empty()) return true;
    // Looking ahead may read commands, but it does not use up a wait; only Poll counts passes
    // down.
    if (waitLeft_ > 0) return false;
    while (queue_.empty() && waitLeft_ == 0 && !done_) ReadCommand();
    return !queue_.empty();
  }

  // Only the idle passes of Poll move the driven clock. On the system clock
  // the time passes for real while nothing is to be read.
  void Wait(int timeoutMs) override {
    if (!queue_.empty() || IsClockDriven() || timeoutMs <= 0) return;
    if (waitLeft_ == 0 && !done_) return;  // the next command is ready
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  }
  void SetCapture(bool) override {}
  void ShowSystemCursor(bool) override {}
  void SetTitle(const std::string&) override {}
  bool CtrlDown() const override { return ctrl_; }
  bool ShiftDown() const override { return shift_; }

 private:
  // Stamps the event with the current position and modifiers. Callers fill in the remaining fields
  // through queue_.back(), so they must do it before the next Push.
  void Push(InputKind kind) {
    InputEvent e;
    e.kind = kind;
    e.x = x_;
    e.y = y_;
    e.ctrl = ctrl_;
    e.shift = shift_;
    queue_.push_back(e);
  }

  void Button(bool down, const std::string& which) {
    const MouseButton b = Lower(which) == "right" ? MouseButton::kRight : MouseButton::kLeft;
    InputKind kind = down ? InputKind::kButtonDown : InputKind::kButtonUp;
    if (down) {
      const std::uint32_t now = TickCountMs();
      const int i = b == MouseButton::kRight ? 1 : 0;
      // A double click needs the same button, the time limit and at most 2 pixels on each axis:
      // after a press at 10,10 one at 12,9 pairs up, one at 13,10 starts anew. The unsigned time
      // difference survives a wrap of the tick count, and the 64-bit subtraction keeps extreme
      // script positions from overflowing.
      if (lastPressValid_[i] &&
          now - lastPress_[i] <= static_cast<std::uint32_t>(DoubleClickMs()) &&
          std::abs(std::int64_t{x_} - lastX_[i]) <= 2 &&
          std::abs(std::int64_t{y_} - lastY_[i]) <= 2) {
        kind = InputKind::kDoubleClick;
        // The pair is used up, so a quick third press is a plain press again.
        lastPressValid_[i] = false;
      } else {
        lastPressValid_[i] = true;
        lastPress_[i] = now;
        lastX_[i] = x_;
        lastY_[i] = y_;
      }
    }
    Push(kind);
    queue_.back().button = b;
  }

  void ReadCommand() {
    if (next_ >= lines_.size()) {
      // A script that runs out ends the program as if its last line were quit.
      done_ = true;
      Push(InputKind::kQuit);
      return;
    }
    const std::string& line = lines_[next_++];
    std::istringstream in(line);
    std::string cmd;
    // Blank lines and remarks queue nothing; the loops in Poll and Pending then call again for the
    // next line.
    if (!(in >> cmd) || cmd[0] == '#') return;
    cmd = Lower(cmd);
    if (cmd == "move") {
      in >> x_ >> y_;
      Push(InputKind::kMouseMove);
    } else if (cmd == "press" || cmd == "release" || cmd == "click") {
      std::string which;
      in >> which;
      // A click passes both tests and so queues a press and a release.
      if (cmd != "release") Button(true, which);
      if (cmd != "press") Button(false, which);
    } else if (cmd == "key") {
      std::string name, mod;
      in >> name;
      const std::uint16_t key = KeyByName(name);
      // Modifiers belong to one key command. They are set before the pushes so that each event
      // carries its own copy, and cleared again at the end.
      ctrl_ = shift_ = false;
      while (in >> mod) {
        mod = Lower(mod);
        if (mod == "ctrl") ctrl_ = true;
        if (mod == "shift") shift_ = true;
      }
      if (key) {
        Push(InputKind::kKeyDown);
        queue_.back().key = key;
        // For enter, backspace, tab and escape the character equals the key code.
        if (key == 0x0D || key == 0x08 || key == 0x09 || key == 0x1B) {
          Push(InputKind::kChar);
          queue_.back().character = static_cast<std::uint8_t>(key);
        } else if (ctrl_ && key >= 'A' && key <= 'Z') {
          Push(InputKind::kChar);
          // Ctrl with a letter types its control code: C is 0x43, giving 3. Other keys send no
          // character; text goes through the char command.
          queue_.back().character = static_cast<std::uint8_t>(key - 0x40);
        }
        Push(InputKind::kKeyUp);
        queue_.back().key = key;
      }
      ctrl_ = shift_ = false;
    } else if (cmd == "char") {
      std::string rest;
      std::getline(in, rest);
      // Only the space that separates the command is removed; further ones are typed.
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      // Each converted byte becomes one event, so characters outside code page 1252 send nothing.
      for (char c : Utf8ToCp1252(rest)) {
        Push(InputKind::kChar);
        queue_.back().character = static_cast<std::uint8_t>(c);
      }
    } else if (cmd == "wait") {
      long n = 0;
      in >> n;
      // Zero or a negative count means no wait, and reading goes on at once.
      waitLeft_ = n > 0 ? static_cast<std::uint64_t>(n) : 0;
    } else if (cmd == "save") {
      std::string path;
      // Takes the rest of the line, so a path may contain spaces.
      std::getline(in, path);
      while (!path.empty() && path[0] == ' ') path.erase(0, 1);
      Push(InputKind::kSaveFrame);
      queue_.back().path = path;
    } else if (cmd == "quit") {
      Push(InputKind::kQuit);
      // The lines after quit are not read, whereas after close the script plays on.
      done_ = true;
    } else if (cmd == "close") {
      Push(InputKind::kCloseRequest);
    }
  }

  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::string failure_;
  std::deque<InputEvent> queue_;
  std::uint64_t waitLeft_ = 0;
  bool done_ = false;
  int x_ = 0, y_ = 0;
  bool ctrl_ = false, shift_ = false;
  // In this array and the next two, index 0 is the left button and 1 the right, so presses of
  // different buttons never pair up.
  bool lastPressValid_[2] = {false, false};
  std::uint32_t lastPress_[2] = {0, 0};
  int lastX_[2] = {0, 0}, lastY_[2] = {0, 0};
};

}  // namespace

std::unique_ptr<Window> CreateHeadlessWindow(const std::string& scriptPath) {
  return std::make_unique<HeadlessWindow>(scriptPath);
}

}  // namespace platform
