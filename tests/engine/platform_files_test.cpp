/*
 * Exercises the file helpers on a scratch folder tree: reading XML under a size limit, keeping
 * names inside a given folder, and listing files by mask. The fixture builds a root with a maps
 * folder in it, so that tests can place files both inside and just outside the permitted folder.
 * Two further tests need no files and check mask matching and deep nesting directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/confined_path.h"
#include "engine/files/directory_listing.h"
#include "engine/files/xml_reader.h"

namespace fs = std::filesystem;
using namespace engine::files;

namespace {

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder's name, so tests running side by side do not share
        // files. Leftovers of an interrupted run are cleared before use.
        root_ =
            fs::temp_directory_path() /
            ("korvelin-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "maps" / "sub");
        maps_ = root_ / "maps";
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    fs::path root_;
    fs::path maps_;
};

TEST_F(FilesTest, ReadsAMapFile) {
    write(maps_ / "one.xml",
          "<Map><ConfigVersion value=\"1\"/><Gold value=\"500\"/>"
          "<Building Type=\"3\" Level=\"2\"/><Building Type=\"7\" Level=\"1\"/></Map>");
    auto r = ReadXmlFile(maps_, "one.xml");
    ASSERT_TRUE(r) << r.error;
    EXPECT_STREQ(r.root().name(), "Map");
    EXPECT_EQ(r.root().child("Gold").attribute("value").as_int(), 500);
    // The types add up to 3 + 7 = 10 only if both Building elements are visited.
    int buildings = 0;
    for (auto b : r.root().children("Building"))
        buildings += b.attribute("Type").as_int();
    EXPECT_EQ(buildings, 10);
}

TEST_F(FilesTest, RefusesMalformedOversizedAndDtdXml) {
    // The field why is a fragment that the error text must contain, so a refusal for the wrong
    // reason fails too.
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {"<Map><Gold value=\"1\"></Map>", "malformed"},
        {"", "document element"},
        {"<!DOCTYPE Map [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Map>&x;</Map>", "DTD"},
        {"<!DOCTYPE Map><Map/>", "DTD"},
        {"<Map>" + std::string(2048, ' ') + "</Map>", "too large"},
    };
    for (const auto& c : cases) {
        auto r = ParseXml(c.text, 1024);
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
    }
    // The predefined entities need no DTD, so the ban on DTDs must not refuse them.
    EXPECT_TRUE(ParseXml("<Map>&amp;&lt;</Map>", 1024));
}

TEST_F(FilesTest, XmlFileNamesCannotLeaveTheFolder) {
    write(root_ / "secret.xml", "<Secret/>");
    write(maps_ / "sub" / "inner.xml", "<Inner/>");
    // The link's name is harmless and lies inside maps. Only following it shows that it leads out.
    fs::create_symlink(root_ / "secret.xml", maps_ / "link.xml");
    for (const char* name :
         {"../secret.xml", "sub/../../secret.xml", "/etc/passwd", "", "link.xml"}) {
        auto r = ReadXmlFile(maps_, name);
        EXPECT_FALSE(r) << name;
    }
    EXPECT_FALSE(ReadXmlFile(maps_, "missing.xml"));
    EXPECT_TRUE(ReadXmlFile(maps_, "sub/inner.xml"));
    EXPECT_FALSE(ConfinedPath(maps_, "..").has_value());
    // No a.xml was written here: confinement judges where a name leads, not whether the file
    // exists.
    EXPECT_TRUE(ConfinedPath(maps_, "a.xml").has_value());
}

TEST_F(FilesTest, AnEmptyFolderConfinesNothingAndIsRefused) {
    // Names relative to the working folder: a link there leads anywhere.
    write(root_ / "secret.xml", "<Secret/>");
    write(maps_ / "plain.xml", "<Plain/>");
    fs::create_symlink(root_ / "secret.xml", maps_ / "link.xml");
    // The working folder is shared by the whole process and must be restored before TearDown
    // deletes maps. The checks in between are EXPECTs, which do not return early, so a failed one
    // still reaches the restore.
    const fs::path previous = fs::current_path();
    fs::current_path(maps_);
    for (const char* name : {"link.xml", "plain.xml", "sub"}) {
        EXPECT_FALSE(ConfinedPath("", name).has_value()) << name;
        EXPECT_FALSE(IsInside("", name)) << name;
        EXPECT_FALSE(ReadXmlFile("", name)) << name;
    }
    EXPECT_FALSE(ListFiles("", "*.xml").ok);
    EXPECT_FALSE(ConfinedPath(".", "link.xml").has_value()) << "a named folder still confines";
    EXPECT_TRUE(ConfinedPath(".", "plain.xml").has_value());
    fs::current_path(previous);
}

TEST_F(FilesTest, ListsFilesByMaskInsideTheFolderOnly) {
    // Written in reverse order, so the expected list also shows that names come back sorted.
    write(maps_ / "b.xml", "<b/>");
    write(maps_ / "a.xml", "<a/>");
    write(maps_ / "notes.txt", "x");
    write(maps_ / "a.xml.bak", "x");
    write(maps_ / "sub" / "deep.xml", "<d/>");
    write(root_ / "outside.xml", "<o/>");
    // Both this folder and the link below match the mask, yet neither may be listed: one is not a
    // file, the other points outside.
    fs::create_directory(maps_ / "dir.xml");
    fs::create_symlink(root_ / "outside.xml", maps_ / "escape.xml");
    auto list = ListFiles(maps_, "*.xml");
    ASSERT_TRUE(list.ok) << list.error;
    EXPECT_EQ(list.names, (std::vector<std::string>{"a.xml", "b.xml"}));

    for (const char* mask : {"../*.xml", "sub/*.xml", "", "..*"}) {
        auto bad = ListFiles(maps_, mask);
        EXPECT_FALSE(bad.ok) << mask;
        EXPECT_TRUE(bad.names.empty());
    }
    // A missing folder is reported as an error, so callers can tell it from an empty one.
    EXPECT_FALSE(ListFiles(root_ / "nope", "*.xml").ok);
}

TEST(FilesMask, WildcardMatching) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"a.xml", "*.xml", true},       {"a.xmlx", "*.xml", false},       {".xml", "*.xml", true},
        {"map1.xml", "map?.xml", true}, {"map10.xml", "map?.xml", false}, {"abc", "*", true},
        {"a.XML", "*.xml", false},      {"aXbXc", "a*b*c", true},         {"ab", "a*b*c", false}};
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(FilesXml, DeeplyNestedInputIsWalkedWithoutTrouble) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    for (int i = 0; i < 5000; ++i)
        deep += "</a>";
    // The text is 5000 * 3 + 5000 * 4 = 35000 bytes, far below the limit of 1 << 20, so only the
    // depth is put to the test.
    EXPECT_TRUE(ParseXml(deep, 1 << 20));
    // A DOCTYPE is refused after the root element too, not just at the start.
    EXPECT_FALSE(ParseXml("<a><b/></a><!DOCTYPE a>", 1 << 20));
}

}  // namespace
