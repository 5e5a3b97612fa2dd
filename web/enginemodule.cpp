#include "web/enginemodule.h"

#include "web/enginewebview.h"

WebView *EngineModule::createView(QWidget *parent, const QString &dataFolder)
{
    return new EngineWebView(dataFolder, parent);
}
