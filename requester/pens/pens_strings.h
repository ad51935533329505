// String-table entries of the pen tables and their setup screen.
#pragma once

namespace sendix::pens::str {
inline constexpr int PatternSolid = 1100;      // "Solid"
inline constexpr int PatternOpaque = 1101;     // "Opaque"
inline constexpr int PenScreenCaption = 1200;  // "Pen Table Setup Screen"
inline constexpr int ForcePensCaption = 1201;
inline constexpr int UseColorsCaption = 1202;
inline constexpr int BordersFrame = 1203;
inline constexpr int BorderTop = 1204;
inline constexpr int BorderBottom = 1205;
inline constexpr int BorderRight = 1206;
inline constexpr int BorderLeft = 1207;
inline constexpr int CalcompFrame = 1208;
inline constexpr int ChecksumLabel = 1209;
inline constexpr int ChecksumOff = 1210;
inline constexpr int ChecksumOn = 1211;
inline constexpr int EndOfMsgLabel = 1212;
inline constexpr int SyncCharLabel = 1213;
inline constexpr int StepsPerInchLabel = 1214;
inline constexpr int LoadCaption = 1215;
inline constexpr int SaveCaption = 1216;
inline constexpr int PenColumn = 1217;  // "Pen#"
inline constexpr int WidthColumn = 1218;
inline constexpr int PatternColumn = 1219;
inline constexpr int PenTablesFilter = 1220;  // "Pen Tables"
inline constexpr int GridSolid = 1223;        // "Solid", in the grid's list
inline constexpr int OldPenFile = 9750;       // "Old Pen file not supported"
inline constexpr int PenInfoChangedText = 9751;
inline constexpr int DataChanged = 9752;
inline constexpr int MenuPlotFileSetup = 9753;  // "&Plot File Setup..."
inline constexpr int PlotResolutionLabel = 9754;
inline constexpr int PenFileNotRead = 9755;
inline constexpr int PenFileNotWritten = 9756;
}  // namespace sendix::pens::str
