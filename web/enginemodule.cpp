#include "web/enginemodule.h"

#include "web/enginewebview.h"

WebView *EngineModule::createView(QWidget *parent, const QString &dataFolder, Places *places,
                                  PendingRequests waiting)
{
    auto *view = new EngineWebView(dataFolder, parent, std::move(waiting));
    view->setPlaces(places);
    return view;
}
