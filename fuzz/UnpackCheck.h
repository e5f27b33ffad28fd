#pragma once

// What the two archive targets check after an unpacking into `root`/`name`: nothing else in
// root, no link and no temporary file left, and what was written within the pack limits. With
// `refusalWritesNothing` a refused archive must have left no file at all.

#include <string>

#include "host/desktop/ZipUnpacker.h"

namespace fuzz {

void checkUnpacked(const std::string& root, const std::string& name, const UnzipResult& result,
                   bool refusalWritesNothing = false);

}  // namespace fuzz
