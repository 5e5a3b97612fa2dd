#pragma once

#include <QtPlugin>

#include "web/pendingrequests.h"

class Places;
class QString;
class QWidget;
class WebView;

// The web engine as a module of its own: the program loads it once its
// window is on screen, so that the engine's libraries, the largest part of
// the program, never hold back the splash.
class WebEngineModule
{
public:
    virtual ~WebEngineModule() = default;
    // A view on the engine inside parent, its engine not yet started. The
    // engine keeps what it keeps of the user's browsing in dataFolder, and
    // where the user went in places (nothing when null); the view carries
    // out what was asked for before it was made.
    virtual WebView *createView(QWidget *parent, const QString &dataFolder, Places *places,
                                PendingRequests waiting) = 0;
};

#define WebEngineModule_iid "example.orvexa.WebEngineModule/1.2"
Q_DECLARE_INTERFACE(WebEngineModule, WebEngineModule_iid)
