// Runs one test case of the running test binary in a process of its own, as
// a player's new session meets a saved game: none of this process's globals,
// generators or loaded files carry over. The child case is a DISABLED_ one
// (never run by itself), which reads what it is given from the environment
// settings passed here and reports through a file or its exit code.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fresh_process {

// The child's settings: each NAME=VALUE goes into its environment.
using Settings = std::vector<std::pair<std::string, std::string>>;

// Single-quoted for the shell; a quote inside ends the quoting for itself.
inline std::string Quoted(const std::string& text) {
  std::string out(1, '\'');
  for (char c : text) {
    if (c == '\'')
      out.append("'\\''");
    else
      out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

// True when the child's case passed; its output goes to `log`, which a
// failing parent shows.
inline bool RunCase(const std::string& testCase, const Settings& settings,
                    const std::filesystem::path& log) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return false;
  std::string command = "env";
  for (const auto& [name, value] : settings) {
    command.append(" ").append(name).append("=").append(Quoted(value));
  }
  command.append(" ").append(Quoted(self.string()));
  command.append(" --gtest_also_run_disabled_tests --gtest_filter=").append(Quoted(testCase));
  command.append(" >").append(Quoted(log.string())).append(" 2>&1");
  return std::system(command.c_str()) == 0;
}

// The child's output, for the parent's failure message.
inline std::string ReadLog(const std::filesystem::path& log) {
  std::ifstream in(log);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A setting given to the child, or empty in a run of its own.
inline std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace fresh_process
