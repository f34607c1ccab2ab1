// The script runner's png: the picture has the view's size, shows the clear
// colour before the first frame and the scene after it, runs no frame, and a
// file that cannot be written is one error line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "apps/script/ScriptOutput.h"
#include "apps/script/ScriptReader.h"
#include "apps/script/ScriptRunner.h"
#include "engine/draw/FrameDrawList.h"
#include "engine/graphics/Texture.h"

namespace siteview {
namespace {

class PngCommand : public testing::Test {
protected:
    int Run(const std::string& script) {
        std::istringstream input(script);
        ScriptReader reader(input);
        return runner_.Run(reader, errors_);
    }

    // The picture written at path, decoded.
    static Texture Read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> encoded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Texture picture(1, 1);
        EXPECT_TRUE(picture.LoadImage(encoded)) << path;
        return picture;
    }

    static size_t PixelsOtherThan(const Texture& picture, const Color& color) {
        size_t count = 0;
        const std::vector<uint8_t>& pixels = picture.Pixels();
        for (size_t at = 0; at + 3 < pixels.size(); at += 4) {
            const bool same = std::abs(pixels[at] - color.r * 255) < 2 && std::abs(pixels[at + 1] - color.g * 255) < 2 &&
                              std::abs(pixels[at + 2] - color.b * 255) < 2;
            count += same ? 0 : 1;
        }
        return count;
    }

    void TearDown() override { std::filesystem::remove_all(directory_); }

    // The process id keeps runs of the same test in other builds apart.
    std::filesystem::path directory_ =
        std::filesystem::temp_directory_path() /
        ("siteview-png-" + std::to_string(::getpid()) + "-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::ostringstream out_;
    std::ostringstream errors_;
    ScriptOutput output_{out_};
    ScriptRunner runner_{output_};
};

TEST_F(PngCommand, DrawsTheLastFrameAtTheViewSize) {
    std::filesystem::create_directories(directory_);
    const std::filesystem::path before = directory_ / "before.png";
    const std::filesystem::path after = directory_ / "after.png";
    ASSERT_EQ(Run("size 96 64\npng " + before.string() + "\nsend Project ShowAxis true\nframe\npng " + after.string() +
                  "\n"),
              ScriptRunner::SUCCESS);
    // Whatever the scene itself prints, png adds nothing: no "unavailable", no error.
    EXPECT_THAT(out_.str(), testing::Not(testing::HasSubstr("png")));
    EXPECT_EQ(runner_.FrameCount(), 1u);

    const Texture empty = Read(before);
    EXPECT_EQ(empty.Width(), 96);
    EXPECT_EQ(empty.Height(), 64);
    EXPECT_EQ(PixelsOtherThan(empty, FrameDrawList{}.clearColor), 0u);

    const Texture drawn = Read(after);
    EXPECT_EQ(drawn.Width(), 96);
    EXPECT_GT(PixelsOtherThan(drawn, FrameDrawList{}.clearColor), 0u);
}

TEST_F(PngCommand, AFileThatCannotBeWrittenIsOneErrorLineAndFailsTheRunAtItsEnd) {
    const std::string path = (directory_ / "missing" / "view.png").string();
    ASSERT_EQ(Run("png " + path + "\nframe\n"), ScriptRunner::PICTURE_FAILED);
    EXPECT_THAT(out_.str(), testing::StartsWith("log\tE\tpng: cannot write " + path + "\ncall\t"));
    EXPECT_EQ(runner_.FrameCount(), 1u);
}

}  // namespace
}  // namespace siteview
