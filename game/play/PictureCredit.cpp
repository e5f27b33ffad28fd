#include "game/play/PictureCredit.h"

#include <rapidjson/document.h>

#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "engine/io/FileUtils.h"
#include "game/app/GameText.h"
#include "game/play/GameHelper.h"
#include "game/play/PlayCatalogue.h"

namespace {

// Iterative, so deep nesting cannot exhaust the stack; invalid UTF-8 is refused because the line
// ends up in a label.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
// More pictures than any category has: the rest of an oversized list is ignored.
constexpr int kMaxPictureIndex = 999;

using Lines = std::map<int, std::string>;

std::map<std::string, Lines>& cache() {
    static std::map<std::string, Lines> lines;
    return lines;
}

std::string creditsPath(const std::string& categoryId) {
    if (categoryId == play::kCreateYourOwnId) return {};
    const std::string picture = GameHelper::puzzleImagePath(categoryId, 1);
    const std::size_t slash = picture.rfind('/');
    if (slash == std::string::npos) return {};
    return picture.substr(0, slash + 1) + "credits.json";
}

bool usableLine(const rapidjson::Value& line) {
    if (!line.IsString()) return false;
    const std::size_t length = line.GetStringLength();
    return length > 0 && length <= kMaxPictureCreditLineBytes &&
           std::memchr(line.GetString(), '\0', length) == nullptr;
}

// Nothing when there is no file to read (it may arrive with a download); the lines found, maybe
// none, once a file was read.
std::optional<Lines> readLines(const std::string& categoryId) {
    const std::string path = creditsPath(categoryId);
    if (path.empty()) return Lines();
    engine::FileUtils& files = engine::FileUtils::shared();
    if (!files.isFileExist(path)) return std::nullopt;
    Lines out;
    const auto text = files.getStringFromFile(path, nullptr, kMaxPictureCreditsBytes);
    if (!text) return out;
    rapidjson::Document doc;
    doc.Parse<kParseFlags>(text->data(), text->size());
    if (doc.HasParseError() || !doc.IsObject()) return out;
    // A file that names another category belongs to other pictures.
    const auto category = doc.FindMember("category");
    if (category == doc.MemberEnd() || !category->value.IsString() ||
        categoryId != std::string(category->value.GetString(), category->value.GetStringLength()))
        return out;
    const auto pictures = doc.FindMember("pictures");
    if (pictures == doc.MemberEnd() || !pictures->value.IsArray()) return out;
    for (const rapidjson::Value& picture : pictures->value.GetArray()) {
        if (!picture.IsObject()) continue;
        const auto index = picture.FindMember("index");
        const auto line = picture.FindMember("line");
        if (index == picture.MemberEnd() || !index->value.IsInt() || line == picture.MemberEnd() ||
            !usableLine(line->value))
            continue;
        const int i = index->value.GetInt();
        if (i < 1 || i > kMaxPictureIndex) continue;
        out.emplace(i, std::string(line->value.GetString(), line->value.GetStringLength()));
    }
    return out;
}

}  // namespace

std::string pictureCreditLine(const std::string& categoryId, int puzzleIndex) {
    auto found = cache().find(categoryId);
    if (found == cache().end()) {
        std::optional<Lines> read = readLines(categoryId);
        if (!read) return {};
        found = cache().emplace(categoryId, std::move(*read)).first;
    }
    const auto line = found->second.find(puzzleIndex);
    return line == found->second.end() ? std::string() : line->second;
}

void forgetPictureCredits() {
    cache().clear();
}

namespace {
// Light on the dimmed game under the picture's frame.
constexpr engine::Color3B kPictureCreditColor{236, 226, 212};
}  // namespace

engine::RefPtr<engine::Label> pictureCreditLabel(float width) {
    const GameHelper* helper = GameHelper::sharedHelper();
    const std::string line =
        pictureCreditLine(helper->getPuzzleCategoryId(), helper->getPuzzleIdx());
    if (line.empty()) return nullptr;
    engine::RefPtr<engine::Label> label =
        gameLabel(line, kPictureCreditFontSize, kPictureCreditColor, {0.5f, 0.5f});
    if (label) fitLabelWidth(*label, width);
    return label;
}
