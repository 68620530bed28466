// The message of the exception an action throws, "" when it throws none, so a
// table of cases can compare error texts (a silent abort has no message of its
// own: ErrorOrAbortOf names it "<abort>").
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "util/errors.h"

namespace qdm::test {

inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

inline std::string ErrorOrAbortOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EAbort&) {
    return "<abort>";
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace qdm::test
