// Names of the further images of one input: the first image goes to the
// output name itself, the next ones beside it with 1, 2, 3 ... appended to
// the base name ("plan.tlc", "plan1.tlc", "plan2.tlc").
#pragma once

#include <string>

namespace convert {

// index 0 is the output itself.
std::string page_path(const std::string& output, int index);

}  // namespace convert
