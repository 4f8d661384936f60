#pragma once
// The benchmark programs' "--name N" options: counts of rounds, calls or
// entries, each at least 1.

#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace bench {

// Reads the pairs from argv[first] on into the counts named; an unknown name
// or a count below 1 is refused.
inline void ReadCounts(int argc, char** argv, int first,
                       std::initializer_list<std::pair<std::string, int*>> counts) {
  for (int i = first; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    bool known = false;
    for (const auto& [name, count] : counts) {
      if (flag == name) {
        *count = std::atoi(argv[i + 1]);
        known = true;
      }
    }
    if (!known) throw std::runtime_error("unknown option " + flag);
  }
  for (const auto& [name, count] : counts) {
    if (*count < 1) throw std::runtime_error(name + " must be positive");
  }
}

}  // namespace bench
