/*
 * Checks against real files on disk which paths count as an existing folder, and that a chosen
 * plug-in folder which is blank or gone is replaced by the module's own.
 */
#include "settings/searched_plugin_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/folder_exists.h"
#include "settings/module_folder.h"
#include "tests/plugins/scratch_folder.h"

namespace {

TEST(FolderExists, OnlyAFolderThatIsThereCounts)
{
    ScratchFolder tree;
    ASSERT_TRUE(tree.MakeFolder("spi"));
    ASSERT_TRUE(tree.MakeFile("plain.txt", "x"));
    EXPECT_TRUE(FolderExists(tree.Path("spi").c_str()));
    // A trailing backslash must not change the answer, whether the folder is there or not.
    EXPECT_TRUE(FolderExists((tree.Path("spi") + "\\").c_str()));
    EXPECT_FALSE(FolderExists(tree.Path("gone").c_str()));
    EXPECT_FALSE(FolderExists((tree.Path("gone") + "\\").c_str()));
    // This path exists, so a test for mere existence would wrongly accept it.
    EXPECT_FALSE(FolderExists(tree.Path("plain.txt").c_str()));
    EXPECT_FALSE(FolderExists(""));
    EXPECT_FALSE(FolderExists("Q:\\no drive\\"));
}

TEST(SearchedPluginFolder, AFolderThatIsGoneGivesWayToTheProgramsOwn)
{
    ScratchFolder tree;
    ASSERT_TRUE(tree.MakeFolder("empty"));
    const std::string own = ModuleFolder(nullptr);
    // Were this empty, the comparisons below could pass with two empty strings.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(SearchedPluginFolder("", nullptr), own);
    EXPECT_EQ(SearchedPluginFolder(tree.Path("gone").c_str(), nullptr), own);
    EXPECT_EQ(SearchedPluginFolder("C:\\Program Files\\Mossfern gone\\", nullptr), own);
    // A folder the user chose that holds no plug-in stays the user's choice.
    EXPECT_EQ(SearchedPluginFolder(tree.Path("empty").c_str(), nullptr), tree.Path("empty"));
}

}  // namespace
