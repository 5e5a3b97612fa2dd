#include "web/enginemodule.h"

#include "web/enginewebview.h"

WebView *EngineModule::createView(QWidget *parent, const QString &dataFolder, PendingRequests waiting)
{
    return new EngineWebView(dataFolder, parent, std::move(waiting));
}
