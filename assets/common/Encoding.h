#pragma once

// Encodings for data embedded in generated files: gzip (deterministic: zlib writes no time
// stamp) and base64 with padding. Throw std::runtime_error when zlib fails.

#include <string>
#include <string_view>

namespace assets {

std::string gzip(std::string_view bytes);
std::string base64(std::string_view bytes);

}  // namespace assets
