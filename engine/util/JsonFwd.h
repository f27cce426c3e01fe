#pragma once

// The JSON value's name without its definition, for headers that only pass values by reference
// or return them: nlohmann/json is heavy to compile, so it stays out of headers many units read.
#include <nlohmann/json_fwd.hpp>

namespace engine::json {

using Json = nlohmann::json;

}  // namespace engine::json
