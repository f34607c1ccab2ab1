// JniText: copies between jchar buffers and UTF-16 strings, converted to and
// from UTF-8.
#include "host/JniText.h"

#include <limits>
#include <vector>

#include "engine/text/Utf8.h"
#include "host/Utf16.h"

namespace siteview {

// Copies text between Java strings and UTF-8 by way of UTF-16 buffers. Reading releases the JVM's
// characters before converting; writing converts first, then hands the units over with an explicit
// length, so a NUL does not end the text.
std::optional<std::string> ReadJavaString(JNIEnv& env, jstring text) {
    if (!text) return std::string();
    const jsize length = env.GetStringLength(text);
    const jchar* chars = env.GetStringChars(text, nullptr);
    if (!chars) return std::nullopt;
    std::u16string units;
    units.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) units.push_back(static_cast<char16_t>(chars[i]));
    env.ReleaseStringChars(text, chars);
    return Utf16ToUtf8(units);
}

jstring NewJavaString(JNIEnv& env, std::string_view utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    // Checked before the cast below: a size beyond jsize's range would not survive it.
    if (units.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) return nullptr;
    const std::vector<jchar> chars(units.begin(), units.end());
    return env.NewString(chars.data(), static_cast<jsize>(chars.size()));
}

}  // namespace siteview
