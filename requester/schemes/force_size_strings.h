// String-table entries of the force-size screen and its name dialog.
#pragma once

namespace sendix::schemes::str {
inline constexpr int ForceSizeCaption = 9800;  // "Force Size Screen"
inline constexpr int SchemeLabel = 9801;
inline constexpr int RollSizeLabel = 9802;
inline constexpr int LengthLabel = 9803;
inline constexpr int ForceEnlargeLabel = 9804;  // "Enlarge/Reduce:"
inline constexpr int PlacementFrame = 9805;
inline constexpr int MarginsFrame = 9806;
inline constexpr int MarginTopLabel = 9807;
inline constexpr int MarginBottomLabel = 9808;
inline constexpr int MarginRightLabel = 9809;
inline constexpr int MarginLeftLabel = 9810;
inline constexpr int IgnoreSmallerCaption = 9811;
inline constexpr int SaveAsCaption = 9812;
inline constexpr int DeleteCaption = 9813;
inline constexpr int WidthPicture = 9814;   // "Width"
inline constexpr int LengthPicture = 9815;  // "L e n g t h "
inline constexpr int ScaleToFit = 9816;
inline constexpr int NoSettingsFolder = 9817;  // "Unable to create Settings Folder"
inline constexpr int CanNotLoad = 9818;
inline constexpr int ConfiguredEnglish = 9819;
inline constexpr int ConfiguredMetric = 9820;
inline constexpr int SaveSettingsCaption = 9821;
inline constexpr int SettingNameLabel = 9822;
inline constexpr int InputBoxCaption = 9823;
inline constexpr int InputBoxLabel = 9824;
inline constexpr int NoDeleteDefault1 = 9825;
inline constexpr int NoDeleteDefault2 = 9826;
inline constexpr int NoDeleteDefault3 = 9827;
inline constexpr int NoDeleteTitle = 9828;
inline constexpr int DeleteQuestion = 9829;
inline constexpr int DeleteTitle = 9830;
inline constexpr int PlaceUpperLeft = 9831;  // to 9835, in the order of Placement
inline constexpr int SchemeNotRead = 9836;
inline constexpr int SchemeNotWritten = 9837;
inline constexpr int SchemeNotDeleted = 9838;
}  // namespace sendix::schemes::str
