#pragma once

// Pieces of the XML property-list text the asset tools write by hand.

#include <string>

namespace assets {

// The XML declaration, doctype and opening <plist> tag every property-list file starts with.
inline constexpr char kPlistPrologue[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Escapes &, < and > for XML text.
std::string xmlEscape(const std::string& text);

}  // namespace assets
