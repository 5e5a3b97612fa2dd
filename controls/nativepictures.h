#pragma once

#include <QHash>
#include <memory>

class QPixmap;
class QWidget;
struct xcb_connection_t;

// Pictures that the X server keeps and shows as the background of a window
// of their own. Each picture is sent once; showing another is two small
// requests, with nothing painted or composed on the program's side. A
// picture that keeps changing on screen (the blinking logo) then costs a
// write per change, where a repaint costs a paint, a composition and the
// picture's pixels sent each time.
//
// Only for opaque pictures at their own size, on an X display whose pixels
// are 32-bit little-endian true colour; elsewhere make() says no and the
// widget paints as any other.
class NativePictures
{
public:
    // Turns the widget into a window of its own (its siblings and
    // ancestors stay as they are) that draws nothing by itself. Null, with
    // the widget untouched, where the display cannot show pictures so.
    static std::unique_ptr<NativePictures> make(QWidget *widget);
    ~NativePictures();

    // Shows the picture over the whole window. False where it cannot be
    // sent (an opaque picture only, no larger than the server takes); what
    // was shown stays then.
    bool show(const QPixmap &picture);

    // Gives the widget back to Qt's painting; it keeps its window.
    void release();

private:
    NativePictures(QWidget *widget, xcb_connection_t *connection, quint8 depth);
    quint32 upload(const QPixmap &picture);

    QWidget *m_widget;
    xcb_connection_t *m_connection;
    quint8 m_depth;
    QHash<qint64, quint32> m_pixmaps; // by the picture's cache key
};
