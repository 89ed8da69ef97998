// The model-server adapter's settings. They are values of the adapter's own
// registry key, beside the Name and ConnectData that registration writes:
//
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Zelt8
//     StartTool  (number, or the text "1" or "TRUE")  when set, the adapter
//                starts the modelling tool (Zelt.Application) in its own
//                process when it connects and finds the tool not running,
//                and quits it again when it disconnects; default off
//
// Only a running tool draws diagram pictures and shows the model explorer.
// A user of the real tool starts it before a report; a program that reads
// models (the word processor, vormreport, the web-page generator) starts it
// through this setting. Registration keeps the value when it writes the key
// again. It is read at every connection, so a change takes effect without
// restarting the program.
#pragma once

namespace zeltpask {

inline constexpr const char* kSettingsKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Zelt8";
inline constexpr const char* kStartToolValue = "StartTool";

// Whether the setting StartTool is on: a non-zero number, or the text "1" or
// "TRUE" in any letter case. Missing or anything else: off.
bool StartToolSetting();

}  // namespace zeltpask
