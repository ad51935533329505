// String-table entries of the prompt set-up, the pull-down lists and the password dialogs.
#pragma once

namespace sendix::prompts::str {
inline constexpr int MenuPromptSetup = 9600;     // "Prompt &Setup..."
inline constexpr int PromptSetupCaption = 9601;  // "Prompt Setup Screen"
inline constexpr int PullDownSuffix = 9602;      // "Pull Down", after a prompt's caption
inline constexpr int RequiredSuffix = 9603;      // "Required"
inline constexpr int AddPullDownCaption = 9604;  // "Add Pull Down Entry"
inline constexpr int AddEntryLabel = 9605;       // "Add Entry:"
inline constexpr int PasswordLabel = 9606;       // "Password:"
inline constexpr int SetMasterPassword = 9607;   // "Set Master Password"
inline constexpr int SetPassword = 9608;         // "Set Password"
inline constexpr int InvalidPassword = 9609;     // "Invalid Password"
inline constexpr int PullDownFull = 9610;        // the list holds all the entries Sendix.ini keeps
inline constexpr int RemoveEntryCaption = 3473;  // "Remove Entry"
}  // namespace sendix::prompts::str
