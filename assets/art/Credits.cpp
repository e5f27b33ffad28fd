/*
 * Builds the credit records for pictures and renders them in two forms, a JSON document per
 * category and one plain text for the whole package. photoCredit and drawnCredit fill the same
 * Credit struct, so the renderers need not know where a picture came from. Fields that do not
 * apply stay empty: the JSON keeps them as empty strings, while the text leaves their phrases out.
 */
#include "assets/art/Credits.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>

namespace assets {

namespace {

constexpr char kChanges[] = "cropped and resized";

// Pads with zeros, so 7 becomes "007" and the text columns line up up to 999.
std::string three(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

}  // namespace

std::string licenceUrl(const std::string& licence) {
    if (licence == "Public Domain") return "https://creativecommons.org/publicdomain/mark/1.0/";
    if (licence == "CC0-1.0") return "https://creativecommons.org/publicdomain/zero/1.0/";
    // The longer prefix must come first, because "CC-BY-SA-4.0" also starts with "CC-BY-" and
    // would then yield the version "SA-4.0". In this order it gives by-sa and 4.0.
    for (const char* kind : {"CC-BY-SA-", "CC-BY-"}) {
        const std::string prefix = kind;
        if (licence.rfind(prefix, 0) == 0) {
            const std::string version = licence.substr(prefix.size());
            const std::string path = prefix == "CC-BY-SA-" ? "by-sa" : "by";
            return "https://creativecommons.org/licenses/" + path + "/" + version + "/";
        }
    }
    // An empty result makes creditsText leave out the bracketed address.
    return "";
}

Credit photoCredit(const Photo& photo) {
    Credit c;
    c.index = photo.index;
    c.title = photo.title;
    c.author = photo.author;
    c.licence = photo.licence;
    c.licenceUrl = licenceUrl(photo.licence);
    c.source = photo.source;
    c.package = photo.package;
    // Holds for every photo, since loadPhoto cuts a square and scales it to the size asked for.
    c.changes = kChanges;
    return c;
}

Credit drawnCredit(const std::string& categoryTitle, int index) {
    // package and licenceUrl are left empty: a drawn picture comes from no package and has no deed
    // to link to.
    Credit c;
    c.index = index;
    c.title = categoryTitle + " " + std::to_string(index);
    c.author = "Mivo Jigsaw";
    c.licence = "drawn for the game";
    c.source = "drawn by the game's asset generator";
    c.changes = "none";
    return c;
}

std::string creditLine(const Credit& c) {
    return c.title + " · " + c.author + " · " + c.licence;
}

std::string creditsDocument(const std::string& categoryId, const std::vector<Credit>& credits) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("category");
    w.String(categoryId.c_str());
    w.Key("pictures");
    w.StartArray();
    for (const Credit& c : credits) {
        w.StartObject();
        w.Key("index");
        w.Int(c.index);
        // The array fixes the order of the keys in the file. The last entry is derived from the
        // others through creditLine, so the two cannot disagree.
        const std::pair<const char*, std::string> fields[] = {
            {"title", c.title},     {"author", c.author},
            {"licence", c.licence}, {"licence_url", c.licenceUrl},
            {"source", c.source},   {"package", c.package},
            {"changes", c.changes}, {"line", creditLine(c)}};
        for (const auto& [key, value] : fields) {
            w.Key(key);
            // The length is passed along, so the value is not cut at an embedded zero byte; the
            // writer escapes quotes and control characters.
            w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string creditsText(const std::vector<CategoryCredits>& categories) {
    std::string out =
        "Mivo Jigsaw: picture credits\n"
        "============================\n\n"
        "The photographs come from free-licensed Debian packages (named with each picture) and\n"
        "were cropped to a square and resized. Each keeps its own licence:\n"
        "- Public Domain and CC0-1.0 pictures are free of restrictions;\n"
        "- CC-BY pictures are used under the Creative Commons Attribution licence named, with the\n"
        "  credit below;\n"
        "- CC-BY-SA pictures are shipped under CC-BY-SA (the same version as the original): the\n"
        "  cropped and resized pictures may be shared and adapted under that licence alone.\n"
        "Pictures credited to Mivo Jigsaw are drawn by the game's own asset generator.\n";
    for (const auto& category : categories) {
        out += "\n" + category.title + " (" + category.id + ")\n";
        // The 3 stands for the space and the two brackets of the heading: "Wild animals
        // (social_pack)" is 12 + 11 + 3 = 26 characters. Sizes are in bytes, so a title with
        // accents gets a longer rule.
        out += std::string(category.title.size() + category.id.size() + 3, '-') + "\n";
        for (const Credit& c : category.credits) {
            out += three(c.index) + "  " + c.title + "\n";
            out += "     by " + c.author + ", " + c.licence;
            if (!c.licenceUrl.empty()) out += " (" + c.licenceUrl + ")";
            out += "\n     source: " + c.source;
            if (!c.package.empty()) out += ", Debian package " + c.package;
            out += "; " + c.changes + "\n";
        }
    }
    return out;
}

}  // namespace assets
