#pragma once

#include <vector>

namespace sisrep {

/// An ordered list of discount percentages, applied one after another; a negative one is a surcharge.
using TDesconto = std::vector<double>;

} // namespace sisrep
