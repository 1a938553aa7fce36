// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// What a session hands to the processes it starts: the test's own
// environment with the session's variables set or taken out. The test's own
// never changes, so that one session's variables never reach another's.
class TEnvironment {
 public:
  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);
  // The value that a process started in it sees, empty where it has none.
  std::string Value(const std::string& name) const;
  // Its variables, each "NAME=value".
  std::vector<std::string> Entries() const;

 private:
  std::map<std::string, std::optional<std::string>> FChanges;
};

}  // namespace e2e
