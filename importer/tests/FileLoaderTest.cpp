// Tests of the FileLoader: which names it resolves inside its root, which it
// refuses, and the limits of its reads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "importer/FileLoader.h"
#include "importer/ImportError.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

// Turns a refusal into text: the ImportError's message, or an empty string when the attempt
// succeeds. Resolving and reading both report through these exceptions, so one helper serves both;
// the tests that use it compare exact messages. The network handler stands first so that such a
// failure is told apart even if it is also an ImportError. Names are tested against a root of
// /models by text alone, and reads against temporary folders with real files and links.
std::string Refusal(const std::function<void()>& attempt) {
    try {
        attempt();
    } catch (const NetworkError&) {
        return "network failure";
    } catch (const ImportError& failure) {
        return failure.what();
    }
    return "";
}

// A reference is resolved against the folder of the model that names it, and the result is
// relative to the root: ../tex.png from sub/box.gltf climbs from sub to the root and gives
// tex.png. Backslashes count as separators.
TEST(FileLoaderTest, ResolvesNamesInsideItsRoot) {
    const FileLoader loader("/models");
    struct Case {
        const char* reference;
        const char* model;
        const char* location;
    };
    for (const Case& c : {Case{"box.gltf", "", "box.gltf"}, Case{"sub/./box.gltf", "", "sub/box.gltf"},
                          Case{"tex.png", "sub/box.gltf", "sub/tex.png"}, Case{"../tex.png", "sub/box.gltf", "tex.png"},
                          Case{"a\\b.bin", "box.gltf", "a/b.bin"}, Case{"x/../y.bin", "sub/box.gltf", "sub/y.bin"}}) {
        EXPECT_EQ(loader.ResolveResource(c.reference, c.model), c.location) << c.reference;
    }
}

TEST(FileLoaderTest, RefusesNamesThatLeaveItsRoot) {
    const FileLoader loader("/models");
    struct Case {
        const char* reference;
        const char* model;
        const char* message;
    };
    // Climbing is judged after joining with the model's folder: from sub/box.gltf the first .. of
    // ../../tex.png reaches the root and the second leaves it. A drive letter gets the same answer
    // as a URL scheme, and the messages repeat the reference as it was written.
    for (const Case& c :
         {Case{"../box.gltf", "", "../box.gltf: the path leaves the model's folder"},
          Case{"../../tex.png", "sub/box.gltf", "../../tex.png: the path leaves the model's folder"},
          Case{"a\\..\\..\\x", "", "a\\..\\..\\x: the path leaves the model's folder"},
          Case{"/etc/passwd", "", "/etc/passwd: absolute paths are refused"},
          Case{"\\\\server\\share", "", "\\\\server\\share: absolute paths are refused"},
          Case{"file:///etc/passwd", "", "file:///etc/passwd: only plain file paths are read from a local model"},
          Case{"C:\\Windows\\x", "", "C:\\Windows\\x: only plain file paths are read from a local model"},
          Case{"http://host/x.bin", "", "http://host/x.bin: only plain file paths are read from a local model"},
          Case{"", "", "an empty file name"}, Case{"sub/..", "", "sub/..: not a file"}}) {
        EXPECT_EQ(Refusal([&] { loader.ResolveResource(c.reference, c.model); }), c.message) << c.reference;
    }
    // The length is given explicitly because a string built from the bare literal would end at the
    // NUL and hold just "a".
    EXPECT_EQ(Refusal([&] { loader.ResolveModel(std::string("a\0b", 3)); }), "a file name with a NUL byte is refused");
}

TEST(FileLoaderTest, ReadsFilesWithinTheCap) {
    testing::TemporaryFolder folder;
    folder.Write("sub/data.bin", std::string(100, 'x'));
    const FileLoader loader(folder.Path());
    ReadOptions options;
    EXPECT_EQ(loader.Read("sub/data.bin", options).size(), 100u);
    // One byte under the file's 100, so this is the closest cap that must refuse it.
    options.maxBytes = 99;
    EXPECT_EQ(Refusal([&] { loader.Read("sub/data.bin", options); }),
              "sub/data.bin: the file is larger than the size cap of 99 bytes");
    EXPECT_EQ(Refusal([&] { loader.Read("missing.bin", {}); }), "missing.bin: file not found");
    // A folder is reported the same way as a missing file.
    EXPECT_EQ(Refusal([&] { loader.Read("sub", {}); }), "sub: file not found");
}

// Small files land on the heap, large ones in mapped memory: both come back
// whole, with zeroed padding after them for the JSON parser.
TEST(FileLoaderTest, ReadsSmallAndLargeFilesWhole) {
    testing::TemporaryFolder folder;
    const FileLoader loader(folder.Path());
    // Runs from 3 bytes over 9 MiB to 5 bytes past 16 MiB, so the largest size is not a multiple
    // of a page.
    for (const size_t size : {size_t{3}, size_t{9} << 20, (size_t{16} << 20) + 5}) {
        std::string content(size, 'a');
        // Marks every 4093rd byte with a letter from b to x, so that blocks lost, repeated or
        // swapped show up. Since 4093 is odd, the marks fall at different places in power-of-two
        // blocks. The 3-byte file becomes "baz".
        for (size_t i = 0; i < size; i += 4093) content[i] = static_cast<char>('b' + i % 23);
        content.back() = 'z';
        folder.Write("data.bin", content);
        const LoadedBytes bytes = loader.Read("data.bin", {});
        ASSERT_EQ(bytes.size(), size);
        EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), content) << size;
        // Must hold before the next line, which reads the last padding byte; with no padding that
        // index would be the content's own final z.
        ASSERT_GT(bytes.Padding(), 0u);
        EXPECT_EQ(bytes.data()[size + bytes.Padding() - 1], 0) << size;
    }
}

TEST(FileLoaderTest, RefusesALinkThatLeadsOutOfItsRoot) {
    testing::TemporaryFolder outside;
    testing::TemporaryFolder root;
    outside.Write("secret.bin", std::string("secret"));
    std::filesystem::create_symlink(outside.Path() / "secret.bin", root.Path() / "link.bin");
    root.Write("inside.bin", std::string("ok"));
    std::filesystem::create_symlink(root.Path() / "inside.bin", root.Path() / "inner-link.bin");
    std::filesystem::create_directory(root.Path() / "sub");
    // A relative target is resolved from the folder the link lies in, so this one goes from sub
    // back to the root and stays inside, although it contains "..".
    std::filesystem::create_symlink("../inside.bin", root.Path() / "sub" / "relative-link.bin");
    // Reaches the outside file by a relative target, so a check that looks for absolute targets
    // alone would miss it.
    std::filesystem::create_symlink(std::filesystem::relative(outside.Path() / "secret.bin", root.Path()),
                                    root.Path() / "climbing-link.bin");
    const FileLoader loader(root.Path());
    EXPECT_EQ(Refusal([&] { loader.Read("link.bin", {}); }), "link.bin: the path leaves the model's folder");
    EXPECT_EQ(Refusal([&] { loader.Read("climbing-link.bin", {}); }),
              "climbing-link.bin: the path leaves the model's folder");
    EXPECT_EQ(loader.Read("inner-link.bin", {}).size(), 2u);
    EXPECT_EQ(loader.Read("sub/relative-link.bin", {}).size(), 2u);
}

// A handle's real location decides, so neither a link to a folder outside
// nor things that are not plain files (a folder, a pipe that would block a
// read) get through; a root reached through a link still works.
TEST(FileLoaderTest, ChecksWhereEachPathReallyLeads) {
    testing::TemporaryFolder outside;
    testing::TemporaryFolder root;
    outside.Write("secret.bin", std::string("secret"));
    std::filesystem::create_symlink(outside.Path(), root.Path() / "elsewhere");
    std::filesystem::create_directory(root.Path() / "folder");
    // An ASSERT, because without the pipe the read below would report "file not found" for the
    // wrong reason.
    ASSERT_EQ(::mkfifo((root.Path() / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(root.Path() / "missing.bin", root.Path() / "dangling.bin");
    root.Write("model.gltf", std::string("{}"));
    const FileLoader loader(root.Path());
    // The name itself has no ".." and its last part is an ordinary file; the folder on the way is
    // what leads outside.
    EXPECT_EQ(Refusal([&] { loader.Read("elsewhere/secret.bin", {}); }),
              "elsewhere/secret.bin: the path leaves the model's folder");
    EXPECT_EQ(Refusal([&] { loader.Read("folder", {}); }), "folder: file not found");
    EXPECT_EQ(Refusal([&] { loader.Read("pipe", {}); }), "pipe: file not found");
    // The link's target would lie inside the root but does not exist, so the answer is the same as
    // for a plain missing name.
    EXPECT_EQ(Refusal([&] { loader.Read("dangling.bin", {}); }), "dangling.bin: file not found");
    EXPECT_EQ(Refusal([&] { loader.Read("absent.bin", {}); }), "absent.bin: file not found");

    testing::TemporaryFolder links;
    std::filesystem::create_symlink(root.Path(), links.Path() / "root");
    // The root's own path is resolved too; comparing real file locations with the unresolved link
    // path would refuse every file in it.
    EXPECT_EQ(FileLoader(links.Path() / "root").Read("model.gltf", {}).size(), 2u);
}

}  // namespace
}  // namespace siteview
