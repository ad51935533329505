// The requester's numbered string table: every text a user can see comes
// from here, looked up by its entry number.
#pragma once

#include <QString>

#include <vector>

namespace sendix::platform {

// The text of entry `id`; an empty text for a number the table lacks (the
// usage message relies on empty entries being plain empty lines).
QString load_string(int id);

// The entry numbers in table order (the lookup needs them strictly rising).
std::vector<int> string_table_ids();

// Entries the code names. Numbers below 9000 are fixed by the texts that
// load them by number; 9000 and above are ours for texts loaded by name:
// 9000-9199 start-up and configuration, 9200-9499 the main window and its
// panels, 9500 and above later subsystems.
namespace str {
inline constexpr int Cancel = 0;      // "&Cancel"
inline constexpr int Ok = 1;          // "&OK"
inline constexpr int Platform = 201;  // "Windows NT"
inline constexpr int Copyright = 202;
inline constexpr int Company = 203;
inline constexpr int LoadingApplication = 204;  // "Loading Application..."
inline constexpr int Version = 207;             // "Version"
inline constexpr int AppTitle = 208;            // "Trevalon 97"
inline constexpr int CommandLineError = 3230;   // "Command line error:"
inline constexpr int UsageFirstLine = 3231;
inline constexpr int UsageLastLine = 3249;
inline constexpr int UsageTitle = 3250;  // "ZOR Trevalon Usage Error"
inline constexpr int ZorCode = 3407;
inline constexpr int PenTableLabel = 3408;
inline constexpr int RequesterLabel = 3409;      // "&Requester:"
inline constexpr int DistributionLabel = 3410;   // "&Distribution:"
inline constexpr int LoadingRequestInfo = 3443;  // "Loading Request Information from File..."
inline constexpr int ReadingDriveInfo = 3444;    // "Reading Drive Information..."
inline constexpr int AddEntry = 3472;
inline constexpr int RemoveEntry = 3473;

inline constexpr int MustSupplyScanFile = 9000;  // "Must supply scan data file."
inline constexpr int ConfigMissing = 9001;       // "Configuration file does not exist.  Program will exit."
inline constexpr int ProgramName = 9002;         // "Sendix": title of the program's own message boxes
}  // namespace str

}  // namespace sendix::platform
