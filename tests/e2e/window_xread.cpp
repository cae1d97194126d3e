// Reading the screen straight from the X server, quick enough to see every
// frame. Apart from the rest: the X headers' macros clash with other
// headers.
#include "window_session.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include <chrono>
#include <ctime>

namespace window {

namespace {

// The steady clock does not jump when the system time is set, so deadlines built from this value
// hold.
double now_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// One colour component of the pixel values under a mask, on 0..255.
struct channel {
    // Moves the mask down until its lowest set bit is bit 0 and counts the steps: 0xFF0000 becomes
    // 0xFF with a shift of 16. A zero mask ends the loop at once.
    explicit channel(unsigned long m) : mask(m) {
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
    }
    unsigned char of(unsigned long pixel) const {
        // Scales by the mask's own maximum, so a 5-bit component of 31 gives 255 and one of 16
        // gives 131. A zero mask gives 0 instead of a division by zero.
        return mask ? static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / mask) : 0;
    }
    unsigned long mask;
    int shift = 0;
};

// Copies the top left WIDTH x HEIGHT pixels of the root window as red, green, blue bytes. When no
// image comes back the picture is returned without pixels, which burst() filters out with
// complete().
rgb_picture read_root(Display* display) {
    rgb_picture picture;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
    if (!image) {
        return picture;
    }
    // The masks come from the image itself, so the code does not depend on one pixel layout of the
    // server.
    const channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    picture.rgb.resize(static_cast<std::size_t>(WIDTH) * HEIGHT * 3);
    unsigned char* out = picture.rgb.data();
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = red.of(pixel);
            *out++ = green.of(pixel);
            *out++ = blue.of(pixel);
        }
    }
    XDestroyImage(image);
    return picture;
}

// Whether a window takes WM_DELETE_WINDOW, the close button's message.
bool takes_close(Display* display, Window w, Atom delete_window) {
    // XGetWMProtocols fails for a window without the property and then hands out no list, so the
    // list is freed only inside the branch.
    Atom* protocols = nullptr;
    int count = 0;
    bool takes = false;
    if (XGetWMProtocols(display, w, &protocols, &count)) {
        for (int i = 0; i < count; ++i) {
            takes = takes || protocols[i] == delete_window;
        }
        XFree(protocols);
    }
    return takes;
}

}  // namespace

// Sends the close message to the first direct child of the root that accepts it. True means that
// the event was sent, not that the program has acted on it or ended.
bool close_window() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool sent = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !sent; ++i) {
            if (!takes_close(display, children[i], delete_window)) {
                continue;
            }
            XEvent close = {};
            close.xclient.type = ClientMessage;
            close.xclient.window = children[i];
            close.xclient.message_type = protocols;
            // Format 32 makes Xlib take the payload from the longs in data.l, which are filled in
            // next.
            close.xclient.format = 32;
            close.xclient.data.l[0] = static_cast<long>(delete_window);
            close.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the server delivers the event to the client that created
            // the window. A nonzero result ends the loop, so one window at most gets the message.
            sent = XSendEvent(display, children[i], False, NoEventMask, &close) != 0;
        }
        XFree(children);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

// Reads the property from the first child of the root that takes the close message. The result is
// empty when there is no display, no such window, no such property, or a property that is not of
// format 32.
std::vector<long> window_property(const std::string& name) {
    std::vector<long> values;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return values;
    }
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const Atom property = XInternAtom(display, name.c_str(), False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (!takes_close(display, children[i], delete_window)) {
                continue;
            }
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            // A property that is not set still counts as Success, so the data pointer has to be
            // tested too. The length is given in 32-bit units and is large enough to fetch the
            // value in one call.
            if (XGetWindowProperty(display, children[i], property, 0, 1L << 24, False,
                                   AnyPropertyType, &type, &format, &items, &left,
                                   &data) == Success &&
                data) {
                // Format 32 comes as longs, whatever their size.
                if (format == 32) {
                    const long* longs = reinterpret_cast<const long*>(data);
                    values.assign(longs, longs + items);
                }
                XFree(data);
            }
            // Stops at the first matching window even if it lacks the property, so values of two
            // windows cannot mix.
            break;
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return values;
}

// Defined here so that the Xlib type stays out of the class's users.
struct full_screen_watch::connection {
    Display* display = nullptr;
};

full_screen_watch::full_screen_watch() : connection_(new connection) {
    connection_->display = XOpenDisplay(nullptr);
    if (connection_->display) {
        // A window manager's view: the requests windows send to the root.
        XSelectInput(connection_->display, DefaultRootWindow(connection_->display),
                     SubstructureNotifyMask);
        // Waits until the server has taken the event selection. Requests made after the
        // constructor returns are then queued, even before asked() is called.
        XSync(connection_->display, False);
    }
}

full_screen_watch::~full_screen_watch() {
    if (connection_->display) {
        XCloseDisplay(connection_->display);
    }
    delete connection_;
}

// Takes events off the queue until one asks to add the full screen state or the time is up. Events
// read on the way are dropped, so a second call sees just the later ones.
bool full_screen_watch::asked(double seconds) {
    Display* display = connection_->display;
    if (!display) {
        return false;
    }
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    constexpr long ADD = 1;
    const double end = now_seconds() + seconds;
    while (now_seconds() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // One state message can name two properties, in l[1] and l[2], so full screen may
            // stand in either. Requests to remove or toggle the state do not match ADD.
            if (event.type == ClientMessage && event.xclient.message_type == state &&
                event.xclient.data.l[0] == ADD &&
                (static_cast<Atom>(event.xclient.data.l[1]) == full_screen ||
                 static_cast<Atom>(event.xclient.data.l[2]) == full_screen)) {
                return true;
            }
        }
        XSync(display, False);
        struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

// Reads the screen without a pause between reads and keeps a picture only when it differs from the
// last one kept. Screens A, A, B, A give A, B, A: a picture that returns later is kept again.
std::vector<rgb_picture> burst(double seconds) {
    std::vector<rgb_picture> frames;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return frames;
    }
    const double end = now_seconds() + seconds;
    while (now_seconds() < end) {
        rgb_picture p = read_root(display);
        if (p.complete() && (frames.empty() || !(frames.back() == p))) {
            frames.push_back(std::move(p));
        }
    }
    XCloseDisplay(display);
    return frames;
}

}  // namespace window
