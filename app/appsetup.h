#pragma once

class QCoreApplication;
class QUrl;

// The program's name, version, organisation and the id that its desktop
// entry, icon and metainfo share, so that task bars match the window to
// its menu entry. Needs no application object.
void setApplicationIdentity();

// How the program draws, chosen before the application object is made (the
// window system connection reads it then). The user's environment decides
// where it says otherwise.
void chooseDrawing();

// What the program sets up once, right after creating the application
// object: its identity, the classic widget style, the font substitutes and
// the accessibility of the control kinds. The tests do the same, so they
// see the window as a user does.
void setUpApplication();

namespace CommandLine {
// True when the arguments ask for --help or --version, which are answered
// before any window system or web engine is touched, so they work without a
// display.
bool asksForInformation(int argc, char **argv);
// Prints the help or the version asked for and ends the program.
[[noreturn]] void answerInformation(int argc, char **argv);
// Reads the running application's arguments (Qt has taken its own out by
// then): at most one address, also a file path, read as a user means it
// from the current folder. An address that cannot be opened is said on
// standard error and left out; an unknown option or a second address is
// reported there and gives false.
bool read(const QCoreApplication &app, QUrl *address);
}
