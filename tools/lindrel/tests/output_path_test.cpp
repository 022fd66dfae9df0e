/*
 * Checks the two guards around an output path: recognising that it names the input file, and
 * keeping the old file until the new one is complete. Both are tested on real files, since links,
 * relative paths and replacement depend on the file system.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "output_path.h"
#include "temporary_folder.h"

using namespace lindrel::tool;

namespace {

TEST(OutputPath, SameFileThroughAnyName) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  std::ofstream(input) << "x";
  // The folder must exist for "sub/../in.wav" to resolve.
  std::filesystem::create_directory(folder.path() / "sub");
  std::filesystem::create_symlink(input, folder.file("link.wav"));
  // A hard link has its own name and no link to follow, so comparing resolved paths would not find
  // it.
  std::filesystem::create_hard_link(input, folder.file("hard.wav"));

  EXPECT_TRUE(refersToSameFile(input, input));
  EXPECT_TRUE(refersToSameFile(input, folder.file("sub/../in.wav")));
  EXPECT_TRUE(refersToSameFile(input, folder.file("link.wav")));
  EXPECT_TRUE(refersToSameFile(input, folder.file("hard.wav")));
  EXPECT_FALSE(refersToSameFile(input, folder.file("out.wav")));
  EXPECT_FALSE(refersToSameFile(input, folder.file("sub/in.wav")));
  // Neither the file nor its folder exists; the answer is still false, not an error.
  EXPECT_FALSE(refersToSameFile(input, folder.file("missing/in.wav")));

  // The current folder belongs to the whole process, so it is put back before the temporary folder
  // goes away.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  EXPECT_TRUE(refersToSameFile("in.wav", input));
  EXPECT_TRUE(refersToSameFile(input, "./in.wav"));
  std::filesystem::current_path(previous);
}

TEST(OutputPath, PendingFileReplacesOnlyOnCommit) {
  TemporaryFolder folder;
  const std::string target = folder.file("out.txt");
  std::ofstream(target) << "old";
  {
    // Leaving the scope without a commit must keep "old".
    PendingFile dropped(target);
    ASSERT_EQ(::write(dropped.descriptor(), "new", 3), 3);
  }
  {
    PendingFile kept(target);
    ASSERT_EQ(::write(kept.descriptor(), "new", 3), 3);
    // The new bytes are already written here, but the target must not show them yet.
    std::ifstream before(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "old");
    kept.commit();
  }
  std::ifstream after(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), "new");
  // The one entry is the target itself, so both the dropped and the committed file must have
  // cleaned up.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no partial file left";
}

}  // namespace
