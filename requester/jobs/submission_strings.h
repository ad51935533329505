// String-table entries of the job writer, submission, the size dialog and
// saved and recent jobs.
#pragma once

namespace sendix::jobs::str {
inline constexpr int SaveJobCaption = 3120;  // "Save Current Job"
inline constexpr int SaveJobLabel = 3121;    // "Enter a Name for this Job:"
inline constexpr int RecallCaption = 3130;   // "Recall Job List"
inline constexpr int RecentTab = 3131;       // "Recent Job List"
inline constexpr int SavedTab = 3132;        // "Saved Job List"
inline constexpr int JobNameHeading = 3133;  // "Job Name"; 3134 to 3137 follow
inline constexpr int DateHeading = 3136;

inline constexpr int PrinterPathMissing = 9700;  // "Error: Cant Find Printer Path : "
inline constexpr int JobFolderExists = 9701;
inline constexpr int FolderPrefix = 9702;         // "Folder: "
inline constexpr int RecallFolderMissing = 9703;  // "Unable to create Recall Folder:"
inline constexpr int SubmitCompleted = 9704;      // "Submit Completed Successfully"
inline constexpr int CopyErrorTitle = 9705;       // "File Copy Error"
inline constexpr int CopyErrorText = 9706;        // "Error Copying File"
inline constexpr int CopyFrom = 9707;             // "From:"
inline constexpr int CopyTo = 9708;               // "To:"
inline constexpr int JobFolderNotMade = 9709;
inline constexpr int JobNotSubmitted = 9710;
inline constexpr int WriteErrorTitle = 9711;        // "File Write Error"
inline constexpr int WriteErrorText = 9712;         // "Error Writing File"
inline constexpr int CopyingFile = 9713;            // progress label
inline constexpr int NothingSelectedToSave = 9714;  // "No Files Selected."
inline constexpr int NothingToSave = 9715;          // "Nothing To Save"
inline constexpr int JobFileExists = 9716;          // "Job file already exist. OK to overwrite?"
inline constexpr int FileExistsTitle = 9717;        // "File Exists"
inline constexpr int JobFileUnreadable = 9718;
inline constexpr int JobFileNotWritten = 9719;
inline constexpr int HistoryNotKept = 9720;
inline constexpr int StampFailed = 9721;
inline constexpr int PenFileNotCopied = 9722;
inline constexpr int ScanFileNotWritten = 9723;
inline constexpr int SameNameInJob = 9724;  // two files would share one name in the job folder
inline constexpr int SizeCaption = 9730;    // "Select Conversion Size"
inline constexpr int SizeWidth = 9731;      // "Width:"
inline constexpr int SizeLength = 9732;     // "Length:"
inline constexpr int EnhancedQuality = 9733;
inline constexpr int UseSizeInImage = 9734;
inline constexpr int SetRemaining = 9735;      // "Set Remaining"
inline constexpr int SaveRecallMenu = 9740;    // "&Save Current Job..."
inline constexpr int RecallSavedMenu = 9741;   // "&Recall Saved Job..."
inline constexpr int RecallRecentMenu = 9742;  // "Recall Recent &Job..."
}  // namespace sendix::jobs::str
