#include "support/core_reference.h"

namespace gravlet::lab::testing {

const std::vector<std::pair<Layout, Signature>>& CoreSignaturesOfThree() {
  static const auto all = [] {
    std::vector<std::pair<Layout, Signature>> signatures;
    ForEachLayout(3,
                  [&](Layout layout) { signatures.emplace_back(layout, CoreSignature(layout)); });
    return signatures;
  }();
  return all;
}

}  // namespace gravlet::lab::testing
