#pragma once

// What the program sets up once, right after creating the application
// object: the classic widget style and the font substitutes. The tests do
// the same, so they see the window as a user does.
void setUpApplication();
