// The program's failures. Every failure is an exception carrying the Russian
// text the user sees (UTF-8); the shell shows it in a plain message box and the
// user's action ends there. A cancelled dialog or a "No" answer ends the action
// with EAbort, which shows nothing.
#pragma once

#include <stdexcept>
#include <string>

namespace qdm {

class EError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The unit does not answer ("Устройство не обнаружено", "Ошибка связи с блоком").
class ENoAnswer : public EError {
 public:
  using EError::EError;
};

// The silent abort: ends the user's action without a message.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "aborted"; }
};

}  // namespace qdm
