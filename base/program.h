#pragma once

// What the program is called, in one place: on its windows and boxes, in
// what it says on standard error, and the short name of its folders.
namespace Program {

inline constexpr char Name[] = "Orvexa's Christian Webbrowser";
// The name of its folder in the user's data and runtime folders, of the
// web engine's profile and of the command.
inline constexpr char ShortName[] = "orvexa";

}
