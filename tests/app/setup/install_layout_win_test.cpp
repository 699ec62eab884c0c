// Where things are on Windows: the settings under %APPDATA%, the program's folder, the default
// output file.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/setup/install_layout.h"
#include "base/path_text.h"
#include "tests/support/test_support.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// A fixed subfolder and file name are joined to an absolute folder. A relative or empty folder
// gives the empty path.
TEST(InstallLayoutWindows, UserSettingsLiveUnderAppData) {
  EXPECT_EQ(UserSettingsPathUnderAppData(L"C:\\Users\\u\\AppData\\Roaming"),
            fs::path(L"C:\\Users\\u\\AppData\\Roaming\\keyword-harvester\\settings.conf"));
  EXPECT_EQ(UserSettingsPathUnderAppData(L"relative\\folder"), fs::path());
  EXPECT_EQ(UserSettingsPathUnderAppData(fs::path()), fs::path());

  // From the environment, a name beyond the ANSI code page included.
  const fs::path app_data = PathFromUtf8("C:\\用户\\数据");
  // The variable is set for this process through the wide call, and the path must come back from
  // it unchanged, Chinese characters included.
  ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", app_data.c_str()));
  EXPECT_EQ(UserSettingsPath(), app_data / "keyword-harvester" / "settings.conf");
  EXPECT_EQ(UserSettingsVariable(), "APPDATA");
}

// Compared with the path of the running executable, which GetModuleFileNameW returns when given no
// module handle.
TEST(InstallLayoutWindows, TheProgramFolderIsTheModulesOwn) {
  wchar_t name[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, name, MAX_PATH), 0u);
  EXPECT_EQ(ProgramFolder(), fs::path(name).parent_path());
  EXPECT_TRUE(fs::is_directory(ProgramFolder()));
}

// kCurrentFolder gives the bare relative name, which resolves against the current folder.
// kDocuments gives an absolute path under the user's Documents folder, which must exist.
TEST(InstallLayoutWindows, TheDefaultOutputFileGoesWhereItsPlaceSays) {
  EXPECT_EQ(DefaultOutputFile(OutputPlace::kCurrentFolder), PathFromUtf8("长尾词.txt"));
  const fs::path documents = DefaultOutputFile(OutputPlace::kDocuments);
  EXPECT_EQ(documents, DocumentsFolder() / PathFromUtf8("长尾词.txt"));
  EXPECT_TRUE(documents.is_absolute()) << PathText(documents);
  EXPECT_TRUE(fs::is_directory(DocumentsFolder())) << PathText(DocumentsFolder());
}

}  // namespace
}  // namespace lw
