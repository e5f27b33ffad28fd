// Parsing a large store catalogue and building the category lists, as a start-up on the cached
// path does: read "store.json", parse, validate, fill the lists and the per-category texts.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "game/catalogue/CatalogueParser.h"
#include "game/catalogue/ContentServer.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"

namespace {

// Measures two costs over one synthetic catalogue: parsing its JSON text from memory, and a full
// load through the Lobby from a cache file on disk. The load needs its surroundings first, so the
// settings store, cached catalogue, thumbnails and collection are prepared under a temporary
// directory before the Lobby is asked for. The generated ids, category_0 to category_499, tie the
// catalogue, the files and the settings keys together.
constexpr int kCategories = 500;

// The fields vary with the index so that flags and versions mix: entry 15 gets thumbnail version 3
// with both flags true, entry 16 gets version 0 with both false.
std::string catalogueOf(int count) {
    std::string doc = "[";
    for (int i = 0; i < count; ++i) {
        const std::string id = "category_" + std::to_string(i);
        if (i > 0) doc += ",";
        doc += "{\"id\":\"" + id + "\",\"short_name\":\"Title " + id + "\"";
        // The same seven codes that BM_ParseCatalogue hands to the parser; keep the two lists in
        // step so each requested title is present in the text.
        for (const char* code : {"fr", "de", "it", "pt", "ru", "es", "sv"})
            doc += std::string(",\"short_name_") + code + "\":\"" + code + " " + id + "\"";
        doc += ",\"name\":\"The name of " + id + "\",\"base_url\":\"categories/" + id +
               "/\",\"base_url2\":\"mirror/" + id +
               "/\",\"thumbnail_version\":" + std::to_string(i % 4) +
               ",\"category\":{\"carousel\":" + (i % 3 == 0 ? "true" : "false") +
               ",\"new\":" + (i % 5 == 0 ? "true" : "false") + "}}";
    }
    return doc + "]";
}

// A writable path and settings store of its own, with a collection holding a few categories.
struct BenchWorld {
    // Ends in a slash, so file names are appended to it directly.
    std::string dir;
    BenchWorld() {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/mivo-bench-XXXXXX";
        dir = std::string(mkdtemp(pattern)) + "/";
        auto& files = engine::FileUtils::shared();
        files.setWritablePath(dir);
        files.setSearchPaths({MIVO_RESOURCES_DIR});
        files.setSearchResolutionsOrder({"w640"});
        auto& store = engine::SettingsStore::shared();
        store.reopen(dir);
        // A recent complete fetch, so the Lobby takes the cached path.
        store.setDoubleForKey("store_update_scheduled_time",
                              static_cast<double>(Lobby::getTimeInSecNow()));
        store.flush();
        files.writeFileAtomically(dir + Lobby::kStoreCacheFile, catalogueOf(kCategories));
        // As after earlier downloads: every thumbnail on disk, half of them outdated.
        for (int i = 0; i < kCategories; ++i) {
            const std::string id = "category_" + std::to_string(i);
            files.createDirectory(dir + id);
            files.writeFileAtomically(dir + id + "/" + id + ".jpg", std::string_view("jpeg"));
            // Even entries record the version the catalogue gives them, entry 6 storing 2; odd
            // entries store nothing, while the catalogue lists 1 or 3 for them.
            if (i % 2 == 0) store.setIntegerForKey(id + "_category_thumbnail_version", i % 4);
        }
        store.flush();
        // Twenty entries, 0, 25 and so on up to 475, added once the store has been reopened on
        // this directory.
        for (int i = 0; i < kCategories; i += 25)
            MyCollection::sharedCollection()->addNewCategory("category_" + std::to_string(i));
    }
    ~BenchWorld() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_ParseCatalogue(benchmark::State& state) {
    const std::string doc = catalogueOf(kCategories);
    const std::vector<std::string> codes = {"fr", "de", "it", "pt", "ru", "es", "sv"};
    const std::string root = "http://127.0.0.1/";
    for (auto _ : state) {
        auto result = parseCatalogue(doc, codes, [&root](const std::string& base) {
            return ContentServer::resolve(base, root);
        });
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ParseCatalogue)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogueAndBuildLists(benchmark::State& state) {
    BenchWorld world;
    Lobby* lobby = Lobby::sharedLobby();
    for (auto _ : state) {
        const bool ok = lobby->loadCategoriesJson();
        benchmark::DoNotOptimize(ok);
    }
    // Checked once, after the last load: every entry must sit in exactly one of the two lists, and
    // repeated loads must not pile up entries.
    if (lobby->getAllCategories().size() + lobby->getPurchasedCategories().size() !=
        static_cast<std::size_t>(kCategories))
        state.SkipWithError("catalogue not loaded");
    // The shared objects are reset while the world still exists; its directory goes when the
    // function returns.
    Lobby::resetForTesting();
    MyCollection::resetForTesting();
}
BENCHMARK(BM_LoadCatalogueAndBuildLists)->Unit(benchmark::kMillisecond);

}  // namespace
