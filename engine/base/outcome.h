// The result of a check or an operation whose failure has words: nothing when
// it worked, else the text of what failed. It does not turn into a bool, so
// every caller says which it asks (ok() or failed()) whatever the layer's
// status numbers mean, and a dropped one is a warning.
#pragma once

#include <string>
#include <utility>

class [[nodiscard]] Outcome {
 public:
  static Outcome Ok() { return Outcome(); }
  // `why` names what failed; an empty one still fails.
  static Outcome Failed(std::string why) { return Outcome(std::move(why)); }

  bool ok() const { return !failed_; }
  bool failed() const { return failed_; }
  // Empty when it worked.
  const std::string& why() const { return why_; }

 private:
  Outcome() = default;
  explicit Outcome(std::string why) : failed_(true), why_(std::move(why)) {}

  bool failed_ = false;
  std::string why_;
};
