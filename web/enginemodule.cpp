#include "web/enginemodule.h"

#include "web/enginewebview.h"

WebView *EngineModule::createView(QWidget *parent, const QString &)
{
    return new EngineWebView(parent);
}
