#pragma once

#include <QImage>

// Every picture of the browser, drawn in a 32-unit square (or at its own
// size for the logo, splash and loading bar) on a transparent background.
namespace pictures {

QImage globe(int size);
QImage hand(bool pointsRight, bool grey);
QImage beacon();
QImage exclamation();
QImage desk(bool withLamp);
QImage cloud(int size);
QImage angel(int size);
QImage trafficLight(bool lit);
QImage digitalClock();
QImage clockFace();
QImage exitDoor(int size);
QImage creature(int size);
QImage printFolder(int size);
QImage logo(bool blink);   // 72 x 72, on white
QImage emblem();           // 269 x 174, on white
QImage stripes();          // 148 x 34

} // namespace pictures
