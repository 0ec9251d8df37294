#pragma once
// Every key the programs keep, in one place.
//
// The settings file (program folder + "/language/mysetup.ini") is shared by
// both editions, the command line and the simulated radio's port-map helper;
// the per-user store (QSettings, organisation and application "KD52L") holds
// what one user chose in the window.

namespace kd52l::settings {

// ---- the settings file
inline constexpr const char* kSection = "language";
inline constexpr const char* kIsFirstRun = "IsFirstRun";
inline constexpr const char* kSkin = "Skin";
inline constexpr const char* kComPort = "comPort";
// The port map: "COM<n>" = device path.
inline constexpr const char* kPortMapSection = "ports";

// ---- the per-user store
inline constexpr const char* kOrganisation = "KD52L";
inline constexpr const char* kApplication = "KD52L";
// The main window's frame, in twips, in the group "Settings".
inline constexpr const char* kWindowGroup = "Settings";
inline constexpr const char* kMainLeft = "MainLeft";
inline constexpr const char* kMainTop = "MainTop";
inline constexpr const char* kMainWidth = "MainWidth";
inline constexpr const char* kMainHeight = "MainHeight";
// The window manager's decorations the last run met (pixels), so the next
// start sizes the inside of the window for the stored frame at once.
inline constexpr const char* kFrameDecoration = "window/frameDecoration";
// Program > "Verify after Write" / "Verify after Read".
inline constexpr const char* kVerifyAfterWrite = "program/verifyAfterWrite";
inline constexpr const char* kVerifyAfterRead = "program/verifyAfterRead";
// File > "Recent Files": the data files last opened or saved, newest first;
// the key ends in the edition's letter ("file/recentFilesA").
inline constexpr const char* kRecentFiles = "file/recentFiles";
// View > "Show Unsaved Changes in Title".
inline constexpr const char* kShowUnsavedInTitle = "view/showUnsavedChangesInTitle";
// File > Repeaters Near...: the last directory file, place or route, and radius.
inline constexpr const char* kNearDirectory = "near/directory";
inline constexpr const char* kNearPlace = "near/place";
inline constexpr const char* kNearRadius = "near/radius";

}  // namespace kd52l::settings
