// Times a program's first paint and the paint that follows a click, as the X server sees
// them: on an X server with the DAMAGE and XTEST extensions and no window manager (Xvfb).
//
//   bench-xpaint [-v] QUIET_MS CLICK_X CLICK_Y -- COMMAND [ARGUMENTS...]
//
// Starts COMMAND, waits for its first top-level window to map and for its first paint to end,
// clicks the left button at CLICK_X, CLICK_Y (pixels from the top-left corner of that X window)
// and waits for the paint that follows to end; then asks the window to close.
// The end of a paint is the last damage event before QUIET_MS milliseconds without any.
// Start-up counts from just before COMMAND is started, the click from just before the button
// press is sent. Prints one line: "startup_ms=... click_ms=...". -v lists every event on stderr.
#define _DEFAULT_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static int damageEventBase;
static int verbose;
static double startTime;

static double NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The next event, or 0 when none came before the deadline.
static int NextEventBefore(double deadline, XEvent* event) {
  while (!XPending(display)) {
    double left = deadline - NowMs();
    if (left <= 0) return 0;
    int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    struct timeval wait = {(time_t)(left / 1000), (suseconds_t)((long)(left * 1000) % 1000000)};
    if (select(fd + 1, &readable, NULL, NULL, &wait) < 0 && errno != EINTR) return 0;
  }
  XNextEvent(display, event);
  return 1;
}

static int IsDamage(const XEvent* event) { return event->type == damageEventBase + XDamageNotify; }

static void Trace(const char* what, const XEvent* event) {
  if (!verbose) return;
  if (IsDamage(event)) {
    const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)event;
    fprintf(stderr, "%9.1f %s damage %dx%d+%d+%d\n", NowMs() - startTime, what, damage->area.width,
            damage->area.height, damage->area.x, damage->area.y);
  } else {
    fprintf(stderr, "%9.1f %s event %d window 0x%lx\n", NowMs() - startTime, what, event->type,
            event->xany.window);
  }
}

// Waits for a paint to end: the time of its last damage event, or a negative value when no
// damage came within firstTimeoutMs.
static double LastDamageBeforeQuiet(double quietMs, double firstTimeoutMs) {
  double last = -1;
  double deadline = NowMs() + firstTimeoutMs;
  XEvent event;
  while (NextEventBefore(deadline, &event)) {
    Trace("paint", &event);
    if (!IsDamage(&event)) continue;
    last = NowMs();
    deadline = last + quietMs;
  }
  return last;
}

// The first top-level window of some size to map, or None before the deadline.
static Window WaitForMap(double deadline) {
  XEvent event;
  while (NextEventBefore(deadline, &event)) {
    Trace("start", &event);
    if (event.type != MapNotify || event.xmap.override_redirect) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, event.xmap.window, &attributes)) continue;
    if (attributes.width >= 50 && attributes.height >= 50) return event.xmap.window;
  }
  return None;
}

static long WindowPid(Window window) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  long pid = 0;
  Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success && data && count == 1 && format == 32)
    pid = (long)*(unsigned long*)data;
  if (data) XFree(data);
  return pid;
}

// A process that is gone or only waits to be reaped.
static int ProcessEnded(long pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  FILE* file = fopen(path, "r");
  if (!file) return 1;
  char state = 0;
  int fields = fscanf(file, "%*d (%*[^)]) %c", &state);
  fclose(file);
  return fields == 1 && (state == 'Z' || state == 'X');
}

// Asks the window to close as a window manager would, and waits for the processes to end;
// those that do not end in time are killed.
static void CloseAndWait(Window window, pid_t child) {
  long windowPid = WindowPid(window);
  XEvent message;
  memset(&message, 0, sizeof message);
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &message);
  XFlush(display);

  double deadline = NowMs() + 10000;
  int childDone = 0;
  while (NowMs() < deadline) {
    if (!childDone && waitpid(child, NULL, WNOHANG) == child) childDone = 1;
    if (childDone && (windowPid <= 0 || ProcessEnded(windowPid))) return;
    usleep(10000);
  }
  fprintf(stderr, "bench-xpaint: the program did not close; killing it\n");
  if (windowPid > 0 && !ProcessEnded(windowPid)) kill((pid_t)windowPid, SIGKILL);
  if (!childDone) {
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
  }
}

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "-v") == 0) {
    verbose = 1;
    first = 2;
  }
  if (argc - first < 5 || strcmp(argv[first + 3], "--") != 0) {
    fprintf(stderr, "usage: bench-xpaint [-v] QUIET_MS CLICK_X CLICK_Y -- COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  double quietMs = atof(argv[first]);
  int clickX = atoi(argv[first + 1]);
  int clickY = atoi(argv[first + 2]);
  char** command = argv + first + 4;

  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "bench-xpaint: no X display\n");
    return 1;
  }
  int errorBase, ignored;
  if (!XDamageQueryExtension(display, &damageEventBase, &errorBase) ||
      !XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored)) {
    fprintf(stderr, "bench-xpaint: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  // Damage on the root window reports drawing into every window on the screen, from the
  // first operation on, whatever window the program maps.
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);

  startTime = NowMs();
  pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    execvp(command[0], command);
    _exit(127);
  }

  Window window = WaitForMap(startTime + 60000);
  if (window == None) {
    fprintf(stderr, "bench-xpaint: no window mapped\n");
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    return 1;
  }
  double firstPaintEnd = LastDamageBeforeQuiet(quietMs, 10000);

  // The pointer goes to its place first, so that the click moves nothing.
  int rootX, rootY;
  Window ignoredChild;
  XTranslateCoordinates(display, window, root, clickX, clickY, &rootX, &rootY, &ignoredChild);
  XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
  XFlush(display);
  LastDamageBeforeQuiet(quietMs, quietMs);

  double clickTime = NowMs();
  if (verbose) fprintf(stderr, "%9.1f click\n", clickTime - startTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  double clickPaintEnd = LastDamageBeforeQuiet(quietMs, 10000);

  CloseAndWait(window, child);
  XCloseDisplay(display);
  if (firstPaintEnd < 0 || clickPaintEnd < 0) {
    fprintf(stderr, "bench-xpaint: a paint never came\n");
    return 1;
  }
  printf("startup_ms=%.1f click_ms=%.1f\n", firstPaintEnd - startTime, clickPaintEnd - clickTime);
  return 0;
}
