// String-table entries of the job data panel.
#pragma once

namespace sendix::jobs::str {
// Gives names to the integer ids under which the panel's labels, captions and messages are looked
// up, so that callers need not spell out numbers. The values have to agree with the string table;
// changing one here alone would fetch another text or none.
inline constexpr int JobNameError = 3300;  // "Error!!!"
inline constexpr int MediaTypeLabel = 3411;
inline constexpr int EnlargeReduceLabel = 3412;
inline constexpr int InvertCaption = 3413;
inline constexpr int MirrorCaption = 3414;
inline constexpr int FoldSetCaption = 3415;
inline constexpr int CopiesLabel = 3416;
inline constexpr int CollateCaption = 3417;
inline constexpr int DescriptionLabel = 3418;
inline constexpr int TimeLabel = 3419;
inline constexpr int DateLabel = 3420;
inline constexpr int SubmitJobCaption = 3421;
inline constexpr int ExitCaption = 3422;
inline constexpr int ForceSize = 3474;
// Text and title come in pairs: 9200 with 9201, 9202 with 9203.
inline constexpr int InvalidDateText = 9200;
inline constexpr int InvalidDateTitle = 9201;
inline constexpr int InvalidTimeText = 9202;
inline constexpr int InvalidTimeTitle = 9203;
inline constexpr int MustBeEntered = 9204;  // "information must be entered!"
inline constexpr int Attention = 9205;
inline constexpr int NoFilesSelected = 9206;
}  // namespace sendix::jobs::str
