/*
 * Builds XML element text in one pass, so the ampersands it inserts are not escaped again.
 */
#include "assets/common/PlistText.h"

namespace assets {

std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Quotes pass through unchanged, so the result does not suit attribute values.
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

}  // namespace assets
