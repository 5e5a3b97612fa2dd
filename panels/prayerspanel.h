#pragma once

#include <QObject>

class Controls;
class QWidget;

// The prayers panel: "Click here for prayers" opens it over the web view,
// "Close" hides it.
class PrayersPanel : public QObject
{
    Q_OBJECT
public:
    explicit PrayersPanel(const Controls &controls);

private slots:
    void prayerclick_Click();
    void Close1_Click();

private:
    QWidget *m_prayers;
};
