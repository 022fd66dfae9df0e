/*
 * Checks where PendingFile puts its bytes and what it leaves behind, using real files, links and
 * pipes in a fresh temporary folder. For a regular file, text written to the descriptor must stay
 * out of the target until commit, and the target must keep its permissions and the links that lead
 * to it. For a pipe or standard output the bytes go straight through. The refusals are covered as
 * well, along with refersToSameFile, which must recognise one file under different names.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "output_path.h"
#include "temporary_folder.h"
#include "tool_error.h"

using namespace lindrel::tool;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string. On a pipe this blocks until a writer has
// opened it and reads until the write end is closed.
std::string contents(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A failed ASSERT returns from this helper only: commit is then skipped, but the calling test
// carries on to its own checks.
void writeThrough(PendingFile& output, const std::string& text) {
  ASSERT_EQ(::write(output.descriptor(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
  output.commit();
}

// umask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
// gives 0666 & ~022 = 0644.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// stat follows links, so the result belongs to the file at the end of a link. For a missing path
// the zeroed struct gives 0.
mode_t permissions(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(OutputPath, SameFileThroughAnyName) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  std::ofstream(input) << "x";
  std::filesystem::create_directory(folder.path() / "sub");
  std::filesystem::create_symlink(input, folder.file("link.wav"));
  std::filesystem::create_hard_link(input, folder.file("hard.wav"));

  EXPECT_TRUE(refersToSameFile(input, input));
  EXPECT_TRUE(refersToSameFile(input, folder.file("sub/../in.wav")));
  EXPECT_TRUE(refersToSameFile(input, folder.file("link.wav")));
  EXPECT_TRUE(refersToSameFile(input, folder.file("hard.wav")));
  // The names from here on lead to no file, the last one not even to an existing folder; the
  // answer must be false rather than an exception.
  EXPECT_FALSE(refersToSameFile(input, folder.file("out.wav")));
  EXPECT_FALSE(refersToSameFile(input, folder.file("sub/in.wav")));
  EXPECT_FALSE(refersToSameFile(input, folder.file("missing/in.wav")));

  // The working directory belongs to the whole process, so it is put back before the folder goes
  // away and other tests run.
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
    // Leaves its scope without a commit, so its "new" must be discarded.
    PendingFile dropped(target);
    ASSERT_EQ(::write(dropped.descriptor(), "new", 3), 3);
  }
  {
    PendingFile kept(target);
    ASSERT_EQ(::write(kept.descriptor(), "new", 3), 3);
    // Read while the second output is written but not committed: "old" shows both that the dropped
    // output changed nothing and that the pending one is not visible yet.
    std::ifstream before(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "old");
    kept.commit();
  }
  std::ifstream after(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no partial file left";
}

}  // namespace

namespace {

// Each row makes its files in a fresh folder and names the path to write and the file that
// must then hold the new text; links must stay links. Run as root and as another user (ctest runs
// this program both ways when it runs as root): only root may replace a read-only file.
struct FileCase {
  const char* name;
  std::function<void(const TemporaryFolder&)> make;
  const char* written;   // the path given
  const char* receives;  // the file that must hold "new"
  mode_t mode;           // its permissions afterwards
  bool refusedToUsers;   // a user other than root may not write it
};

TEST(OutputPath, WritesRegularFilesThroughLinksKeepingPermissions) {
  // Returns a function rather than making the file, since each row's folder exists only once the
  // loop reaches it. Name and mode are captured by value because they are gone by then.
  const auto oldFile = [](const char* name, mode_t mode) {
    return [=](const TemporaryFolder& folder) {
      std::ofstream(folder.file(name)) << "old";
      fs::permissions(folder.file(name), static_cast<fs::perms>(mode));
    };
  };
  const FileCase cases[] = {
      {"a new file", [](const TemporaryFolder&) {}, "out.txt", "out.txt", newFileMode(), false},
      {"an existing file keeps its permissions", oldFile("out.txt", 0640), "out.txt", "out.txt", 0640, false},
      {"a link to a file", [&](const TemporaryFolder& folder) {
         oldFile("target.txt", 0604)(folder);
         fs::create_symlink("target.txt", folder.file("link.txt"));
       }, "link.txt", "target.txt", 0604, false},
      {"a chain of links into another folder", [&](const TemporaryFolder& folder) {
         fs::create_directory(folder.path() / "sub");
         oldFile("sub/target.txt", 0644)(folder);
         fs::create_symlink("sub/second.txt", folder.file("first.txt"));
         // A relative link is resolved from the folder it lies in, so this one means
         // sub/target.txt. Resolving it from the top folder would miss the file.
         fs::create_symlink("target.txt", folder.file("sub/second.txt"));
       }, "first.txt", "sub/target.txt", 0644, false},
      {"a link to no file yet", [](const TemporaryFolder& folder) {
         fs::create_symlink("made.txt", folder.file("link.txt"));
       }, "link.txt", "made.txt", newFileMode(), false},
      {"a read-only file", oldFile("out.txt", 0444), "out.txt", "out.txt", 0444, true},
  };
  const bool root = geteuid() == 0;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    TemporaryFolder folder;
    row.make(folder);
    // The iterator does not go into subfolders: for the chain of links this counts 1, first.txt,
    // and not sub/second.txt.
    const auto linksBefore = std::count_if(fs::directory_iterator(folder.path()), {}, [](const fs::directory_entry& e) {
      return e.is_symlink();
    });
    if (row.refusedToUsers && !root) {
      // The constructor itself must throw, before anything is written, so the file still holds
      // "old".
      EXPECT_THROW(PendingFile output(folder.file(row.written)), ToolError);
      EXPECT_EQ(contents(folder.file(row.receives)), "old");
      continue;
    }
    {
      // The inner scope destroys the output before the checks, so that they see the folder as a
      // finished write leaves it.
      PendingFile output(folder.file(row.written));
      EXPECT_FALSE(output.isStream());
      writeThrough(output, "new");
    }
    EXPECT_EQ(contents(folder.file(row.receives)), "new");
    EXPECT_EQ(permissions(folder.file(row.receives)), row.mode);
    EXPECT_EQ(std::count_if(fs::directory_iterator(folder.path()), {}, [](const fs::directory_entry& e) {
                return e.is_symlink();
              }), linksBefore) << "a link was replaced";
    // Searched with subfolders, because in the chain row the file written lies in sub.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
    }
  }
}

TEST(OutputPath, StreamsAreWrittenDirectly) {
  TemporaryFolder folder;
  const std::string fifo = folder.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("pipe", folder.file("link-to-pipe"));
  EXPECT_TRUE(isStreamOutput(fifo));
  EXPECT_TRUE(isStreamOutput(folder.file("link-to-pipe")));
  EXPECT_TRUE(isStreamOutput("-"));
  EXPECT_FALSE(isStreamOutput(folder.file("missing")));
  for (const std::string& path : {fifo, folder.file("link-to-pipe")}) {
    // Opening a pipe for writing waits until someone opens it for reading, so the reader needs a
    // thread of its own, started first.
    auto reader = std::async(std::launch::async, [&] { return contents(fifo); });
    {
      // This scope must end before reader.get(): the reader finishes only when the write end is
      // closed.
      PendingFile output(path);
      EXPECT_TRUE(output.isStream());
      writeThrough(output, "through the pipe");
    }
    EXPECT_EQ(reader.get(), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(folder.file("link-to-pipe")));
  }
  // The two entries are the pipe and its link. The count has to come before stdout.txt is made in
  // the same folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2) << "nothing was made beside the pipe";

  // "-" is standard output, here sent into a file for the test.
  const std::string captured = folder.file("stdout.txt");
  // Text still buffered in stdout would otherwise be flushed into the captured file and spoil the
  // comparison.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, STDOUT_FILENO);
  {
    PendingFile output("-");
    writeThrough(output, "to standard output");
  }
  // Standard output is restored before the check below, so that a failure message reaches the real
  // output.
  dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(file);
  EXPECT_EQ(contents(captured), "to standard output");
}

TEST(OutputPath, RefusesFoldersAndLinkLoops) {
  TemporaryFolder folder;
  fs::create_directory(folder.path() / "folder");
  EXPECT_THROW(PendingFile output(folder.file("folder")), ToolError);
  // The two links point at each other, so following them never reaches a file; the constructor
  // must give up with a ToolError.
  fs::create_symlink("b", folder.file("a"));
  fs::create_symlink("a", folder.file("b"));
  EXPECT_THROW(PendingFile output(folder.file("a")), ToolError);
}

}  // namespace
