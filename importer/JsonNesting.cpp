// JsonNesting: the depth scan.
#include "importer/JsonNesting.h"

#include <algorithm>

namespace siteview {

int JsonNestingDepth(std::span<const uint8_t> text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = text[i];
        if (inString) {
            if (c == '\\') {
                // The character after a backslash is skipped unseen, so an escaped quote does not
                // end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            deepest = std::max(deepest, depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closer with nothing open never reaches this line, so "]]][" still measures 1.
            --depth;
        }
    }
    return deepest;
}

}  // namespace siteview
