// Compiled with -fexec-charset=CP932: the UTF-8 literals below become
// Shift-JIS bytes in the binary.
#include "settings/dialog_texts.h"

const char kPictureFolderTitle[] = "表示するイメージが保存されているフォルダを指定してください。";
const char kPluginFolderTitle[] = "Susieプラグインのあるフォルダを指定してください。";
const char kVersionCaption[] = "バージョン情報";
