#include "DataFiles.h"

#include <pugixml.hpp>

namespace datatest {

std::map<std::string, std::string> readStringPlist(const std::string& path) {
    std::map<std::string, std::string> out;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        ADD_FAILURE() << path << ": " << parsed.description();
        return out;
    }
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) ADD_FAILURE() << path << ": no top-level dict";
    for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
        const pugi::xml_node value = key.next_sibling();
        if (std::string(key.name()) != "key" || !value || std::string(value.name()) != "string") {
            ADD_FAILURE() << path << ": expected <key> then <string> near '" << key.text().get()
                          << "'";
            break;
        }
        if (!out.emplace(key.text().get(), value.text().get()).second)
            ADD_FAILURE() << path << ": key '" << key.text().get() << "' twice";
        key = value;
    }
    return out;
}

rapidjson::Document readJson(const std::string& path) {
    rapidjson::Document doc;
    if (!exists(path)) {
        ADD_FAILURE() << "missing " << path;
        return doc;
    }
    const std::string text = assets::data::readWholeFile(path);
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        ADD_FAILURE() << path << ": JSON parse error at offset " << doc.GetErrorOffset();
        doc.SetNull();
    }
    return doc;
}

}  // namespace datatest
