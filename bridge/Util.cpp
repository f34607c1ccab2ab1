// Help::Util: splitting, component counts and their refusal lines; the
// numbers themselves are read and written by siteview::NumberText.
#include "bridge/Util.h"

#include "bridge/Config.h"
#include "bridge/NumberText.h"
#include "engine/log/Log.h"

namespace Help {
namespace {

// The level covers the caller's message alone; the refused text after it goes out at information
// level in both cases.
enum class RefusalLevel { Information, Error };

// Splits org into components and reads each with readComponent when there
// are exactly `size` of them; otherwise logs the refusal and gives no value.
template <typename Number, typename ReadComponent>
std::optional<std::vector<Number>> ReadList(const std::string& org, int size, const std::string& errorMsg,
                                            RefusalLevel level, ReadComponent readComponent) {
    const std::vector<std::string> components = Util::Split(org, Config::ParamInnerSeparatorSplit);
    // The count is checked before a number is read, so "x#y" with size 3 is a refusal and not a
    // throw. The sign test comes first because a negative size would turn into a huge one in the
    // cast. Split gives at least one component, so size 0 is refused even for empty text.
    if (size < 0 || components.size() != static_cast<size_t>(size)) {
        if (level == RefusalLevel::Error) {
            siteview::Log::Error(errorMsg);
        } else {
            siteview::Log::Info(errorMsg);
        }
        siteview::Log::Info(org);
        return std::nullopt;
    }
    std::vector<Number> numbers;
    numbers.reserve(components.size());
    // A throw from readComponent leaves the loop and drops the numbers read so far, so the caller
    // gets the full list or nothing.
    for (const std::string& component : components) numbers.push_back(readComponent(component));
    return numbers;
}

}  // namespace

std::vector<std::string> Util::Split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    size_t begin = 0;
    // For "a^^b" the separators at 1 and 2 give "a" and an empty field, and the loop ends with
    // begin at 3.
    for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, begin)) {
        fields.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    // The rest after the last separator is a field too. After a trailing separator begin equals
    // the text's length, which substr accepts and turns into an empty field.
    fields.emplace_back(text.substr(begin));
    return fields;
}

std::optional<std::vector<int32_t>> Util::StringToInt(const std::string& org, int size, const std::string& errorMsg) {
    return ReadList<int32_t>(org, size, errorMsg, RefusalLevel::Information, siteview::NumberText::ReadInt32);
}

std::optional<std::vector<float>> Util::StringToFloat(const std::string& org, int size, const std::string& errorMsg) {
    return ReadList<float>(org, size, errorMsg, RefusalLevel::Error, siteview::NumberText::ReadFloat);
}

std::optional<std::vector<double>> Util::StringToDouble(const std::string& org, int size,
                                                        const std::string& errorMsg) {
    return ReadList<double>(org, size, errorMsg, RefusalLevel::Error, siteview::NumberText::ReadDouble);
}

std::optional<siteview::Vec3> Util::StringToVector3(const std::string& org, const std::string& errorMsg) {
    const std::optional<std::vector<float>> xyz = StringToFloat(org, 3, errorMsg);
    // StringToFloat has already logged the refusal, so nothing more is logged here.
    if (!xyz) return std::nullopt;
    return siteview::Vec3((*xyz)[0], (*xyz)[1], (*xyz)[2]);
}

std::optional<siteview::Color> Util::StringToColor(const std::string& org, const std::string& errorMsg) {
    const std::optional<std::vector<float>> rgba = StringToFloat(org, 4, errorMsg);
    if (!rgba) return std::nullopt;
    return siteview::Color((*rgba)[0], (*rgba)[1], (*rgba)[2], (*rgba)[3]);
}

std::optional<bool> Util::StringToBool(const std::string& org, const std::string& errorMsg) {
    // Unlike the number readers, this comparison allows no white space around the word.
    if (org == "false") return false;
    if (org == "true") return true;
    siteview::Log::Info(errorMsg);
    siteview::Log::Info(org);
    return std::nullopt;
}

int32_t Util::ParseInt(std::string_view text) { return siteview::NumberText::ReadInt32(text); }

int64_t Util::ParseInt64(std::string_view text) { return siteview::NumberText::ReadInt64(text); }

float Util::ParseFloat(std::string_view text) { return siteview::NumberText::ReadFloat(text); }

// A NaN in any argument makes a comparison false, so NaN lies outside every range.
bool Util::In(float v, float min, float max) { return min <= v && v <= max; }

bool Util::In(int32_t v, int32_t min, int32_t max) { return min <= v && v <= max; }

std::string Util::ToJavaString(const siteview::Vec3& v) {
    const std::string separator(Config::ParamInnerSeparator);
    return siteview::NumberText::WriteFloat(v.x) + separator + siteview::NumberText::WriteFloat(v.y) + separator +
           siteview::NumberText::WriteFloat(v.z);
}

}  // namespace Help
