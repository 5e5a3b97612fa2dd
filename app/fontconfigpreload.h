#pragma once

#include <thread>

// Reads the system's font configuration on a second thread while the
// application connects to the display. Reading it is the largest single
// piece of work before the splash can paint, and it needs nothing from Qt;
// Qt finds it loaded when it first looks a font up.
class FontConfigPreload
{
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload &) = delete;
    FontConfigPreload &operator=(const FontConfigPreload &) = delete;

    // Returns once the configuration is loaded. Call it before the first
    // font is looked up: a lookup that comes first reads the configuration
    // a second time instead of waiting for this one.
    void wait();

private:
    std::thread m_thread;
};
