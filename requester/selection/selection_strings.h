// String-table entries of the folder browser and the selected-files list.
#pragma once

namespace sendix::selection::str {
// Each value is a string-table key and is written out, not counted up, so adding an entry never
// shifts another. The run has gaps, such as 9223 and 9224 before UnlistedNames, so the next number
// cannot be taken from the count of entries.
inline constexpr int AllFolders = 9210;
inline constexpr int SelectedFilesTitle = 9211;  // "Selected Files:"
inline constexpr int Selected = 9212;
inline constexpr int FileTypeLabel = 9213;
inline constexpr int ContentsOf = 9214;
inline constexpr int InvalidSelection = 9215;
inline constexpr int ColumnName = 9216;
inline constexpr int ColumnSize = 9217;
inline constexpr int ColumnModified = 9218;
inline constexpr int AllTypes = 9219;  // "All", the filter entry of every type
inline constexpr int UpOneLevelTip = 9220;
inline constexpr int TagAllTip = 9221;
inline constexpr int UntagAllTip = 9222;
inline constexpr int UnlistedNames = 9225;  // names that are not valid UTF-8
// The menu texts run from 9230 to 9248 without a gap; a further one would have to leave 9250 to
// ConfigNotWritten.
inline constexpr int MenuFile = 9230;
inline constexpr int MenuView = 9231;
inline constexpr int MenuOption = 9232;
inline constexpr int MenuSort = 9233;
inline constexpr int MenuSubmitJob = 9234;
inline constexpr int MenuExitRequest = 9235;
inline constexpr int MenuRefresh = 9236;
inline constexpr int MenuViewImage = 9237;
inline constexpr int MenuViewAllImages = 9238;
inline constexpr int MenuMoveUpOne = 9239;
inline constexpr int MenuMoveDownOne = 9240;
inline constexpr int MenuMoveToTop = 9241;
inline constexpr int MenuMoveToBottom = 9242;
inline constexpr int MenuReverseOrder = 9243;
inline constexpr int MenuRemoveFile = 9244;
inline constexpr int MenuConvertToType = 9245;
inline constexpr int MenuConvertToTypePWD = 9246;
inline constexpr int MenuConvertAllTo = 9247;
inline constexpr int MenuConvertAllToPWD = 9248;
// The next number, 9251, belongs to ConfigReadOnly in startup/site_folder.h, so it is not free for
// a new entry here.
inline constexpr int ConfigNotWritten = 9250;
}  // namespace sendix::selection::str
