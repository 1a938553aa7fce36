// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Keeps a session's changes in a map, nullopt for a variable taken out, and lays them over the
// test's own environment whenever a value or the entries are asked for; the last change to a name
// wins.
void TEnvironment::Set(const std::string& name, const std::string& value) {
  FChanges[name] = value;
}

void TEnvironment::Unset(const std::string& name) { FChanges[name] = std::nullopt; }

std::string TEnvironment::Value(const std::string& name) const {
  if (const auto change = FChanges.find(name); change != FChanges.end()) {
    // A variable taken out ends here as empty: going on to getenv would bring the inherited value
    // back.
    return change->second.value_or("");
  }
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

std::vector<std::string> TEnvironment::Entries() const {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    // Changed names are skipped here, so that a set variable is listed once.
    if (!FChanges.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : FChanges) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

}  // namespace e2e
