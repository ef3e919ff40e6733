#include "settings/browse_for_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/plugins/scratch_folder.h"

namespace {

// The item list the picker would hand over for a folder.
struct FolderItem {
    explicit FolderItem(const std::wstring& path) : item(ILCreateFromPathW(path.c_str())) {}
    ~FolderItem() { ILFree(item); }
    FolderItem(const FolderItem&) = delete;
    FolderItem& operator=(const FolderItem&) = delete;
    LPITEMIDLIST item;
};

std::wstring Widened(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

TEST(AnsiFolderPath, AFolderThatFitsKeepsItsLongPath)
{
    ScratchFolder tree;
    ASSERT_TRUE(tree.MakeFolder("holiday"));
    const FolderItem folder(Widened(tree.Path("holiday")));
    ASSERT_NE(folder.item, nullptr);
    char path[2 * MAX_PATH];
    ASSERT_EQ(AnsiFolderPath(folder.item, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), tree.Path("holiday"));
}

TEST(AnsiFolderPath, AKoreanFolderComesAsItsShortPathWhichOpens)
{
    // 사진 has no form in the code pages the tests run in; the system's own
    // short path of it is what the picker must give.
    ScratchFolder tree;
    const std::wstring korean = Widened(tree.path()) + L"\\\uC0AC\uC9C4";
    ASSERT_TRUE(CreateDirectoryW(korean.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((korean + L"\\inner").c_str(), nullptr));
    const FolderItem folder(korean);
    ASSERT_NE(folder.item, nullptr);
    char path[2 * MAX_PATH];
    ASSERT_EQ(AnsiFolderPath(folder.item, path, sizeof path), 1);

    wchar_t short_form[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(korean.c_str(), short_form, MAX_PATH), 0u);
    char expected[2 * MAX_PATH];
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, short_form, -1, expected, sizeof expected, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(path), std::string(expected));
    EXPECT_EQ(std::string(path).find('?'), std::string::npos) << path;
    // It opens: the folder's own subfolder is found through it.
    EXPECT_EQ(SearchNames(std::string(path) + "\\*"), std::vector<std::string>{"inner"});

    RemoveDirectoryW((korean + L"\\inner").c_str());
    RemoveDirectoryW(korean.c_str());
}

}  // namespace
