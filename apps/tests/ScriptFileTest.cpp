// OpenScriptFile: a readable script opens, and each reason it cannot is told.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>

#include "apps/script/ScriptFile.h"
#include "testing/TemporaryFolder.h"

namespace siteview {
namespace {

// Folds both outcomes into one string so they compare with the same EXPECT_EQ: get_if gives null
// when the variant holds no ScriptFileProblem, and the helper then answers "opened" in place of a
// reason.
std::string ProblemOf(const std::filesystem::path& path) {
    auto opened = OpenScriptFile(path);
    const ScriptFileProblem* problem = std::get_if<ScriptFileProblem>(&opened);
    return problem != nullptr ? problem->reason : "opened";
}

TEST(ScriptFileTest, OpensAScriptAndTellsWhyOthersCannotBeOpened) {
    const testing::TemporaryFolder folder;
    const std::string script = folder.Write("run.script", "frame\n");

    EXPECT_EQ(ProblemOf(script), "opened");
    EXPECT_EQ(ProblemOf(folder.Path() / "missing.script"), "no such file");
    EXPECT_EQ(ProblemOf(folder.Path()), "it is a directory");
}

TEST(ScriptFileTest, ReportsAFileThatMayNotBeRead) {
    // Root bypasses permission bits, so the file would open in spite of perms::none and the
    // expectation below would fail.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const testing::TemporaryFolder folder;
    const std::string script = folder.Write("locked.script", "frame\n");
    // The permissions go only after the content is written, as Write could not fill a file without
    // them.
    std::filesystem::permissions(script, std::filesystem::perms::none);

    EXPECT_EQ(ProblemOf(script), "it is not readable");
}

}  // namespace
}  // namespace siteview
