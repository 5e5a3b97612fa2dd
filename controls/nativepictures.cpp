/*
 * Puts pictures on screen as X server pixmaps, each set as the background of a widget's own native
 * window, so that a change of picture needs no painting by Qt. make() first checks that the server
 * stores pixels as Qt's RGB32 does and returns null if not. show() uploads a picture once and
 * finds it again by its cache key; the uploads last until the destructor. release() gives the
 * window back to Qt's painting, which a caller needs after show() fails.
 */
#include "controls/nativepictures.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Both stay 0 when the server gives no answer, and takesQtPixels() refuses a depth of 0.
struct WindowLook
{
    quint8 depth = 0;
    xcb_visualid_t visual = 0;
};

WindowLook lookOf(xcb_connection_t *c, xcb_window_t window)
{
    WindowLook look;
    // Each reply is waited for, so a call costs two round trips. The replies are the caller's to
    // free.
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (geometry && attributes) {
        look.depth = geometry->depth;
        look.visual = attributes->visual;
    }
    std::free(geometry);
    std::free(attributes);
    return look;
}

// Whether a QImage in Format_RGB32 is, byte for byte, what the server takes
// for a pixmap of this depth shown through this visual.
bool takesQtPixels(xcb_connection_t *c, const WindowLook &look)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    // RGB32 holds 0xffRRGGBB in each pixel, which lies in little-endian memory as blue, green,
    // red, ff.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (look.depth != 24 && look.depth != 32))
        return false;
    bool format = false;
    // Depth alone does not settle the storage: a server may pack depth 24 into 3 bytes, which
    // would skew every row.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == look.depth)
            format = it.data->bits_per_pixel == 32;
    if (!format)
        return false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth))
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == look.visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000
                        && v.data->green_mask == 0x00ff00 && v.data->blue_mask == 0x0000ff;
    return false;
}

} // namespace

std::unique_ptr<NativePictures> NativePictures::make(QWidget *widget)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    QWidget *top = widget->window();
    // internalWinId() only looks the window up, where winId() would create it. A scaled display is
    // refused because the server shows the pixmap pixel for pixel.
    if (!c || !top->internalWinId() || widget->devicePixelRatioF() != 1.0)
        return nullptr;
    const WindowLook look = lookOf(c, xcb_window_t(top->internalWinId()));
    if (!takesQtPixels(c, look))
        return nullptr;
    // Only the widget gets a window: made native, Qt would otherwise make
    // every sibling one too, and its ancestors are drawn as they were.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    widget->setAttribute(Qt::WA_DontCreateNativeAncestors);
    widget->setAttribute(Qt::WA_PaintOnScreen);
    // winId() creates the widget's window, so the attributes that spare its siblings and ancestors
    // must be set before it. The new window must match the one tested, since a background pixmap
    // needs the depth of its window.
    const WindowLook own = lookOf(c, xcb_window_t(widget->winId()));
    std::unique_ptr<NativePictures> pictures(new NativePictures(widget, c, look.depth));
    if (own.depth != look.depth || own.visual != look.visual) {
        pictures->release();
        return nullptr;
    }
    return pictures;
}

NativePictures::NativePictures(QWidget *widget, xcb_connection_t *connection, quint8 depth)
    : m_widget(widget), m_connection(connection), m_depth(depth)
{
}

NativePictures::~NativePictures()
{
    // The connection ends with the application.
    if (!qGuiApp)
        return;
    for (quint32 pixmap : std::as_const(m_pixmaps))
        xcb_free_pixmap(m_connection, pixmap);
    xcb_flush(m_connection);
}

quint32 NativePictures::upload(const QPixmap &picture)
{
    // 0 is never a valid pixmap id, so it stands for failure here and for a picture not yet
    // uploaded in show().
    if (picture.isNull() || picture.hasAlpha() || picture.devicePixelRatio() != 1.0)
        return 0;
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const qsizetype rowBytes = image.bytesPerLine();
    // A request is at most this long; the picture goes in bands of rows.
    const qsizetype room = qsizetype(xcb_get_maximum_request_length(m_connection)) * 4 - 64;
    const int bandRows = int(qMin<qsizetype>(height, room / rowBytes));
    // A band of no rows would keep the loop below from ending, and padded rows would not match
    // what the server expects.
    if (bandRows < 1 || rowBytes != qsizetype(width) * 4)
        return 0;

    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    const xcb_window_t window = xcb_window_t(m_widget->internalWinId());
    // The checked request waits for the server's verdict, so a refused pixmap is noticed before
    // any pixels are sent to it.
    if (xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_create_pixmap_checked(m_connection, m_depth, pixmap, window, width, height))) {
        std::free(error);
        return 0;
    }
    const xcb_gcontext_t gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, gc, pixmap, 0, nullptr);
    for (int y = 0; y < height; y += bandRows) {
        const int rows = qMin(bandRows, height - y);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, rows, 0, y, 0, m_depth,
                      quint32(rows * rowBytes), image.constScanLine(y));
    }
    xcb_free_gc(m_connection, gc);
    return pixmap;
}

bool NativePictures::show(const QPixmap &picture)
{
    quint32 pixmap = m_pixmaps.value(picture.cacheKey());
    if (!pixmap) {
        pixmap = upload(picture);
        if (!pixmap)
            return false;
        m_pixmaps.insert(picture.cacheKey(), pixmap);
    }
    const xcb_window_t window = xcb_window_t(m_widget->internalWinId());
    xcb_change_window_attributes(m_connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    // The server fills the window from its background now and after every
    // expose; no expose comes back to the program.
    xcb_clear_area(m_connection, 0, window, 0, 0, 0, 0);
    xcb_flush(m_connection);
    return true;
}

void NativePictures::release()
{
    // With no background the server stops filling the window with the last picture. The attribute
    // must be cleared too, as ImageSurface paints nothing while it is set.
    const quint32 none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(m_connection, xcb_window_t(m_widget->internalWinId()), XCB_CW_BACK_PIXMAP, &none);
    xcb_flush(m_connection);
    m_widget->setAttribute(Qt::WA_PaintOnScreen, false);
    m_widget->update();
}
