/*
 * Loads property lists and JSON documents for the data tests. A missing or malformed file is
 * recorded as a non-fatal test failure, so the calling test carries on with an empty map or a null
 * document and has to check what it got.
 */
#include "DataFiles.h"

#include "engine/io/PropertyList.h"

namespace datatest {

std::map<std::string, std::string> readStringPlist(const std::string& path) {
    // Read with the engine's own reader, as the game reads the tables.
    std::map<std::string, std::string> out;
    if (!exists(path)) {
        ADD_FAILURE() << "missing " << path;
        return out;
    }
    std::string error;
    const auto root = engine::PropertyList::parse(assets::data::readWholeFile(path), &error);
    if (!root || !root->dict()) {
        ADD_FAILURE() << path << ": " << (root ? "the top level is not a dict" : error);
        return out;
    }
    for (const auto entry : *root->dict()) {
        // A value of another type fails the test, yet its key is still stored, so later lookups by
        // key find an entry.
        if (!entry.value.string()) ADD_FAILURE() << path << ": '" << entry.key << "' is no string";
        out.emplace(entry.key, entry.value.asString());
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
        // A caller's IsArray or IsObject check fails on null.
        doc.SetNull();
    }
    return doc;
}

}  // namespace datatest
