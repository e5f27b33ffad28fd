/*
 * Feeds small documents, most of them inline, to a property list parser and compares the resulting
 * value tree, or the error text, with what each one should give. A helper supplies the standard
 * header and the outer element where a test needs only a body. The failure cases expect an empty
 * result together with a message, never an exception. The later tests go the other way, writing a
 * tree and parsing it again, and then reach files through the process-wide search paths and the
 * resource directory.
 */
#include "engine/io/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "TempDir.h"
#include "engine/io/FileUtils.h"

namespace {

using engine::PropertyList;
using engine::Value;

std::string plist(std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           std::string(body) + "\n</plist>\n";
}

TEST(PropertyList, ReadsEveryElementKindNested) {
    const std::string doc = plist(R"(<dict>
        <key>frames</key>
        <dict>
            <key>piece_0.png</key>
            <dict>
                <key>frame</key><string>{{2,2},{120,118}}</string>
                <key>rotated</key><false/>
                <key>trimmed</key><true/>
            </dict>
        </dict>
        <key>metadata</key>
        <dict>
            <key>format</key><integer>2</integer>
            <key>negative</key><integer> -17 </integer>
            <key>scale</key><real>0.75</real>
            <key>exp</key><real>1e-3</real>
            <key>when</key><date>2001-01-01T00:00:00Z</date>
            <key>blob</key><data>
                AAEC
                /w==
            </data>
            <key>empty</key><string/>
            <key>space</key><string> </string>
            <key>escaped</key><string>a &lt;b&gt; &amp; &#233;<![CDATA[<raw>]]></string>
        </dict>
        <key>list</key>
        <array><integer>1</integer><array><string>deep</string></array><dict/><array/></array>
    </dict>)");
    // Passed to each parse and streamed by the assertions, so a refused document shows the
    // parser's reason in the test output.
    std::string error;
    std::optional<Value> v = PropertyList::parse(doc, &error);
    ASSERT_TRUE(v) << error;

    const Value* frame = v->find("frames")->find("piece_0.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->find("frame")->asString(), "{{2,2},{120,118}}");
    EXPECT_TRUE(frame->find("rotated")->isBool());
    // The fallback is the opposite of the stored value; if the element were lost or not read as a
    // bool, true would come back and the check would fail.
    EXPECT_FALSE(frame->find("rotated")->asBool(true));
    EXPECT_TRUE(frame->find("trimmed")->asBool());

    const Value& meta = *v->find("metadata");
    EXPECT_TRUE(meta.find("format")->isInteger());
    EXPECT_EQ(meta.find("format")->asInt(), 2);
    // The element holds " -17 " with a space on both sides, so blanks around a number must be
    // ignored.
    EXPECT_EQ(meta.find("negative")->asInt(), -17);
    EXPECT_TRUE(meta.find("scale")->isReal());
    EXPECT_DOUBLE_EQ(meta.find("scale")->asDouble(), 0.75);
    EXPECT_DOUBLE_EQ(meta.find("exp")->asDouble(), 0.001);
    ASSERT_TRUE(meta.find("when")->isDate());
    // 31 years of 365 days plus 8 leap days make 11323 days; times 86400 seconds that is
    // 978307200.
    EXPECT_EQ(meta.find("when")->date()->secondsSinceEpoch, 978307200.0);
    // The base64 text is split over two indented lines, so white space within it must be skipped:
    // AAEC gives 0, 1, 2 and /w== gives the single byte 0xff.
    EXPECT_EQ(*meta.find("blob")->bytes(), (Value::Bytes{0, 1, 2, 0xff}));
    // The fallback "x" separates an empty string that is present from a value that is absent or of
    // another type.
    EXPECT_EQ(meta.find("empty")->asString("x"), "");
    EXPECT_EQ(meta.find("space")->asString(), " ");
    // Three sources end up in one string: named entities, the character reference 233, which is
    // the two bytes c3 a9 in UTF-8, and a CDATA section whose angle brackets stay literal.
    EXPECT_EQ(meta.find("escaped")->asString(), "a <b> & \xc3\xa9<raw>");

    const Value& list = *v->find("list");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(1)->at(0)->asString(), "deep");
    EXPECT_TRUE(list.at(2)->isDict());
    EXPECT_TRUE(list.at(3)->isArray());
    // Index 4 is one past the last of four items; the lookup answers with a null pointer.
    EXPECT_EQ(list.at(4), nullptr);

    // The order of the keys is the document's.
    std::vector<std::string> keys;
    // A container sorted by key would yield frames, list, metadata, which is why "list" comes last
    // in the document.
    for (const auto& [key, value] : *v->dict())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"frames", "metadata", "list"}));
}

TEST(PropertyList, DuplicateKeysKeepTheFirstValueAndBareRootsAreAccepted) {
    auto v = PropertyList::parse(
        "<plist><dict><key>ok</key><string>first</string><key>ok</key><string>second</string>"
        "</dict></plist>");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->find("ok")->asString(), "first");
    // Together with the check above, this shows the second pair is dropped entirely and not kept
    // as an extra entry.
    EXPECT_EQ(v->size(), 1u);

    // The root here is the array itself, without a surrounding plist element, and the reals are
    // the words for not-a-number and negative infinity.
    auto bare = PropertyList::parse("<array><real>nan</real><real>-infinity</real></array>");
    ASSERT_TRUE(bare);
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(bare->at(0)->asDouble()));
    EXPECT_EQ(bare->at(1)->asDouble(), -INFINITY);
}

TEST(PropertyList, MalformedDocumentsGiveAnErrorAndNeverCrash) {
    struct Case {
        std::string document;
        // An empty mention is found in any text, so such a case only requires that some error was
        // given.
        std::string_view mention;  // part of the expected error text
    };
    // Grouped by stage: broken XML, wrong structure, then bad scalar content. Two keys in a row
    // are reported as a key without a value. The twenty-digit integer exceeds the 64-bit maximum
    // of 9223372036854775807, so overflow is refused and not clamped. The last document passes its
    // length, 35, because a string built from the bare literal would end at the embedded NUL.
    const Case cases[] = {
        {"", "malformed XML"},
        {"not xml at all", "malformed XML"},
        {"<plist><dict>", "malformed XML"},
        {"<plist><dict></array></plist>", "malformed XML"},
        {"<plist></plist>", "no value"},
        {"<plist><string>a</string><string>b</string></plist>", "more than one value"},
        {"<plist>text<string>a</string></plist>", "text directly inside <plist>"},
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><dict><key>a</key><key>b</key><string/></dict></plist>", "has no value"},
        {"<plist><dict><string>orphan</string></dict></plist>", "without a <key>"},
        {"<plist><dict>loose<key>a</key><true/></dict></plist>", "text directly inside <dict>"},
        {"<plist><array>loose</array></plist>", "text directly inside <array>"},
        {"<plist><key>a</key></plist>", "outside a <dict>"},
        {"<plist><dict><key><b/></key><true/></dict></plist>", "inside <key>"},
        {"<plist><integer>12x</integer></plist>", "bad <integer>"},
        {"<plist><integer></integer></plist>", "bad <integer>"},
        {"<plist><integer>1.5</integer></plist>", "bad <integer>"},
        {"<plist><integer>99999999999999999999</integer></plist>", "bad <integer>"},
        {"<plist><integer>--1</integer></plist>", "bad <integer>"},
        {"<plist><real>1.2.3</real></plist>", "bad <real>"},
        {"<plist><real>0x10</real></plist>", "bad <real>"},
        {"<plist><real>nan(123)</real></plist>", "bad <real>"},
        {"<plist><real></real></plist>", "bad <real>"},
        {"<plist><date>yesterday</date></plist>", "bad <date>"},
        {"<plist><date>2023-02-30T00:00:00Z</date></plist>", "bad <date>"},
        {"<plist><data>@@@@</data></plist>", "bad base64"},
        {"<plist><data>A</data></plist>", "bad base64"},
        {"<plist><data>AA==AA</data></plist>", "bad base64"},
        {"<plist><data>A===</data></plist>", "bad base64"},
        {"<plist><true>yes</true></plist>", "is not empty"},
        {"<plist><string><b/></string></plist>", "inside <string>"},
        {"<plist><float>1</float></plist>", "unknown element <float>"},
        {"<a/><b/>", "more than one root"},
        {std::string("<plist><string>a\0b</string></plist>", 35), ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(PropertyList::parse(c.document, &error)) << c.document;
        EXPECT_FALSE(error.empty()) << c.document;
        EXPECT_NE(error.find(c.mention), std::string::npos) << c.document << " -> " << error;
    }
}

TEST(PropertyList, ErrorsNameTheLine) {
    std::string error;
    EXPECT_FALSE(
        PropertyList::parse("<plist>\n<dict>\n<key>a</key>\n<integer>x</integer>\n"
                            "</dict>\n</plist>",
                            &error));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The bad integer stands on the fourth line of the text.
    EXPECT_EQ(error.rfind("line 4:", 0), 0u) << error;
}

TEST(PropertyList, OversizedAndOverNestedDocumentsAreRefused) {
    std::string error;
    const std::string big = plist("<string>" + std::string(1000, 'x') + "</string>");
    // The limit is inclusive: a document of exactly that many bytes is accepted, and one byte less
    // of allowance refuses it.
    EXPECT_TRUE(PropertyList::parse(big, &error, big.size()));
    EXPECT_FALSE(PropertyList::parse(big, &error, big.size() - 1));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;

    // Builds a document of the given number of arrays, each inside the previous one, with the
    // innermost empty.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<array>";
        for (int i = 0; i < depth; ++i)
            s += "</array>";
        return plist(s);
    };
    // The outermost array does not use up any of the allowance, hence the extra one. If the cap
    // were 2, three nested arrays would pass and four would fail.
    EXPECT_TRUE(PropertyList::parse(nested(PropertyList::kMaxDepth + 1), &error)) << error;
    EXPECT_FALSE(PropertyList::parse(nested(PropertyList::kMaxDepth + 2), &error));
    EXPECT_NE(error.find("too deep"), std::string::npos) << error;
    // Far past the cap: refused, not a stack overflow.
    EXPECT_FALSE(PropertyList::parse(nested(200000), &error));
}

TEST(PropertyList, WriterOutputReadsBackTheSameTree) {
    Value::Dict inner;
    inner.insert("z", Value(-5));
    inner.insert("a", Value(0.1));
    Value::Dict root;
    // Holds the characters that XML must escape, and a carriage return, which an XML parser turns
    // into a line feed unless it is written as a character reference.
    root.insert("text", Value("a <b> & \"c\" \r\n tab\t"));
    root.insert("yes", Value(true));
    root.insert("no", Value(false));
    // This is 2 to the 53rd plus 1, the first whole number a double cannot hold; a detour through
    // a double would bring back 9007199254740992.
    root.insert("big", Value(9007199254740993LL));
    // One third has no finite decimal form, so the written text needs enough digits, up to 17, to
    // read back as the identical double.
    root.insert("real", Value(1.0 / 3.0));
    root.insert("inf", Value(INFINITY));
    root.insert("date", Value(Value::Date{1709294400}));
    root.insert("data", Value(Value::Bytes{0, 1, 2, 3, 254, 255, 7}));
    root.insert("list", Value(Value::Array{Value("x"), Value(inner), Value(Value::Array{})}));
    root.insert("emptyDict", Value(Value::Dict{}));
    const Value tree(root);

    std::string error;
    std::optional<std::string> text = PropertyList::write(tree, &error);
    ASSERT_TRUE(text) << error;
    std::optional<Value> back = PropertyList::parse(*text, &error);
    ASSERT_TRUE(back) << error << "\n" << *text;
    EXPECT_EQ(*back, tree) << *text;

    // A null has no property list element. Here it sits inside an array, so the writer must refuse
    // the whole tree and not just a null root.
    EXPECT_FALSE(PropertyList::write(Value(Value::Array{Value()}), &error));
    EXPECT_NE(error.find("null"), std::string::npos);
}

TEST(PropertyList, ReadsFilesThroughTheSearchPaths) {
    auto& files = engine::FileUtils::shared();
    // The shared object outlives this test, so its settings are saved here and put back at the
    // end; otherwise later tests in the process would search a temporary directory.
    const auto savedPaths = files.searchPaths();
    const auto savedDirs = files.searchResolutionsOrder();
    iotest::TempDir tmp;
    tmp.write("res/strings-en.plist", plist("<dict><key>ok</key><string>plain</string></dict>"));
    tmp.write("res/w640/strings-en.plist", plist("<dict><key>ok</key><string>640</string></dict>"));
    tmp.write("res/broken.plist", "<plist><dict><key>a</key></dict></plist>");
    // With "w640" in the resolution order, res/w640/ is tried before res/ itself, so the first
    // read below must return "640" and not "plain".
    files.setSearchPaths({tmp / "res"});
    files.setSearchResolutionsOrder({"w640"});

    std::string error;
    auto v = PropertyList::readFile("strings-en.plist", &error);
    ASSERT_TRUE(v) << error;
    EXPECT_EQ(v->find("ok")->asString(), "640");
    EXPECT_FALSE(PropertyList::readFile("missing.plist", &error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    // The file is found but fails to parse. The message has to carry the file name, which the
    // parser alone does not know.
    EXPECT_FALSE(PropertyList::readFile("broken.plist", &error));
    EXPECT_NE(error.find("broken.plist"), std::string::npos) << error;

    ASSERT_TRUE(PropertyList::writeFile(tmp / "out.plist", *v, &error)) << error;
    // Both sides are optionals, so a failed read gives an empty one and compares unequal to v.
    EXPECT_EQ(PropertyList::readFile(tmp / "out.plist"), v);

    files.setSearchPaths(savedPaths);
    files.setSearchResolutionsOrder(savedDirs);
}

TEST(PropertyList, EveryShippedPropertyListParses) {
    namespace fs = std::filesystem;
    // With an error code the iterator reports a missing directory instead of throwing; the loop
    // then does not run and the test ends as skipped.
    std::error_code ec;
    int seen = 0;
    for (auto it = fs::recursive_directory_iterator(MIVO_RESOURCES_DIR, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".plist") continue;
        ++seen;
        std::string error;
        EXPECT_TRUE(PropertyList::readFile(it->path().string(), &error)) << error;
    }
    // Skipping keeps a build without generated resources from counting as a pass although nothing
    // was parsed.
    if (seen == 0) GTEST_SKIP() << "no generated resources in " << MIVO_RESOURCES_DIR;
}

}  // namespace
