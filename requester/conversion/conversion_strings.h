// The string-table entries of conversion and viewing.
#pragma once

namespace sendix::conversion::str {
inline constexpr int ConvertingPleaseWait = 9900;  // "Converting File, Please Wait..."
inline constexpr int ConvertingFile = 9901;        // "Converting File"
inline constexpr int Of = 9902;                    // "of"
inline constexpr int ForViewing = 9903;            // "for Viewing"
inline constexpr int Aborting = 9904;              // "Aborting - one moment please"
inline constexpr int SameSourceText = 9905;        // "Source and Destination files can not be the same:"
inline constexpr int SameSourceTitle = 9906;       // "Can Not Convert File."
inline constexpr int Invalid = 9907;               // "Invalid"
inline constexpr int Raster = 9908;                // "Raster"
inline constexpr int Vector = 9909;                // "Vector"
inline constexpr int FileWord = 9910;              // "File"
inline constexpr int NoFilesToView = 9911;         // "No Files to View!"
inline constexpr int LaunchingViewer = 9912;       // "Launching Viewer for"
inline constexpr int FilesDot = 9913;              // "files."
inline constexpr int ConvertParameters = 9914;     // destination dialog caption
inline constexpr int SaveConvertedFiles = 9915;
inline constexpr int OriginalFolders = 9916;
inline constexpr int CurrentFolder = 9917;
inline constexpr int SpecificFolder = 9918;
inline constexpr int ConfirmReplace = 9919;  // confirm-replace caption
inline constexpr int DestinationExists = 9920;
inline constexpr int OkToReplace = 9921;
inline constexpr int ReplaceYes = 9922;
inline constexpr int ReplaceYesToAll = 9923;
inline constexpr int ReplaceNo = 9924;
inline constexpr int ReplaceNoToAll = 9925;
inline constexpr int ReplaceAbort = 9926;
inline constexpr int ConverterNotStarted = 9927;
inline constexpr int PenFileUnreadable = 9928;
inline constexpr int InputTypeTooShort = 9929;
inline constexpr int TempFolderHasBlank = 9930;
inline constexpr int ParameterFileFailed = 9931;
inline constexpr int NoViewer = 9932;
inline constexpr int ViewerNotStarted = 9933;
inline constexpr int ViewListFailed = 9934;
inline constexpr int RenameFailed = 9935;
inline constexpr int TimeLimitReached = 9936;
inline constexpr int SkippingForViewing = 9937;  // Escape while viewing
inline constexpr int PagesLeftOut = 9938;        // the batch report's heading
}  // namespace sendix::conversion::str
