#pragma once

#include "web/webenginemodule.h"

#include <QObject>

// The entry point of the web engine module.
class EngineModule : public QObject, public WebEngineModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebEngineModule_iid)
    Q_INTERFACES(WebEngineModule)
public:
    WebView *createView(QWidget *parent, const QString &dataFolder, Places *places,
                        PendingRequests waiting) override;
};
