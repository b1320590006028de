#pragma once
// What the paste tests on an X11 display share: a display of the test's own, with the test program run
// again on it in a role (the program that holds the clipboard, the window that pastes); the window
// manager's close; and each door a teacher pastes through, through the real widgets: the keys, the
// 编辑 menu, a right click in the box and its menu's 粘贴, a middle click in the box.
#include "frame/documentview.h"
#include "platform/clipboardoffer.h"
#include "platform/underway.h"
#include "platform/windows.h"
#include "support/childprocess.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QEventLoop>
#include <functional>
#include <sys/uio.h>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace kv::test {

class OnX11Display : public ::testing::Test {
protected:
  static const char* role() { return std::getenv("KALVIMO_TEST_X11_ROLE"); }
  void SetUp() override {
    if (role()) return;
    ASSERT_TRUE(dir_.isValid());
    display_.emplace(dir_.path());
    if (display_->name.empty()) GTEST_SKIP() << display_->error;
  }
  std::unique_ptr<Child> start(const char* as, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::pair<std::string, std::string>> all{
        {"KALVIMO_TEST_X11_ROLE", as}, {"DISPLAY", display_->name}, {"QT_QPA_PLATFORM", "xcb"}};
    for (const auto& set : env) {
      std::erase_if(all, [&set](const auto& kv) { return kv.first == set.first; });
      all.push_back(set);
    }
    return std::make_unique<Child>(
        QCoreApplication::applicationFilePath().toStdString(),
        std::vector<std::string>{std::string("--gtest_filter=") + info->test_suite_name() + '.' + info->name()},
        environmentWith(all), dir_.filePath(QString::fromLatin1(as)));
  }
  QByteArray output(const char* as) {
    QFile f(dir_.filePath(QString::fromLatin1(as)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The program that holds the clipboard, started in the role "owner" and waited for until it says it
  // is ready; whether it did is `ownerReady()`.
  std::unique_ptr<Child> startOwner(const std::vector<std::pair<std::string, std::string>>& env = {}) {
    auto owner = start("owner", env);
    awaitPolls([&] { return ownerReady() || !owner->running(); }, 1500);
    return owner;
  }
  bool ownerReady() { return output("owner").contains("owner ready"); }
  // The test's own part where it only watches: the clipboard's owner started and ready, the window
  // run to its end (within `polls` looks), and the lines the window said of its cases printed.
  void runTheWindowBesideTheOwner(int polls = 6000) {
    const auto owner = startOwner({{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(ownerReady()) << output("owner").toStdString();
    const auto window = start("window");
    EXPECT_EQ(window->wait(polls), std::optional<int>(0)) << output("window").toStdString();
    for (const QByteArray& line : output("window").split('\n'))
      if (line.startsWith("case ")) std::printf("%s\n", line.constData());
  }
  QTemporaryDir dir_;
  std::optional<TestDisplay> display_;
};

// An atom of the display `c` by its name.
inline xcb_atom_t atomOf(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

// Sends the client message `type` about `window` with `data` to `to` (the window itself, or the root
// for the window manager), answered before the connection closes: a server that sees a connection
// close may drop what it had not yet read of it.
// `display` names the display (this process's own where null): a test may close a window of a program
// it started on a display of its own, from its own thread, while that program is busy.
inline void sendClientMessage(WId window, const char* type, std::initializer_list<const char*> atoms,
                              std::initializer_list<uint32_t> data, bool toRoot, const char* display = nullptr) {
  xcb_connection_t* c = xcb_connect(display, nullptr);
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = static_cast<xcb_window_t>(window);
  m.type = atomOf(c, type);
  int k = 0;
  for (const char* a : atoms) m.data.data32[k++] = atomOf(c, a);
  for (const uint32_t d : data) m.data.data32[k++] = d;
  const xcb_window_t to = toRoot ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root : m.window;
  const uint32_t mask = toRoot ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                               : XCB_EVENT_MASK_NO_EVENT;
  xcb_generic_error_t* error =
      xcb_request_check(c, xcb_send_event_checked(c, 0, to, mask, reinterpret_cast<const char*>(&m)));
  EXPECT_EQ(error, nullptr);
  std::free(error);
  xcb_disconnect(c);
}

// Asks the window `window` to close as a window manager does (its title-bar button).
inline void closeAsTheWindowManagerDoes(WId window, const char* display = nullptr) {
  sendClientMessage(window, "WM_PROTOCOLS", {"WM_DELETE_WINDOW"}, {XCB_CURRENT_TIME}, false, display);
}

// Asks the window manager to close the window `window`, as a taskbar or a pager does: a
// _NET_CLOSE_WINDOW message to the screen's root, which the window manager turns into its own close
// (2: from a pager or taskbar).
inline void closeAsATaskbarDoes(WId window, const char* display = nullptr) {
  sendClientMessage(window, "_NET_CLOSE_WINDOW", {}, {XCB_CURRENT_TIME, 2}, true, display);
}

// A real window manager (openbox) on the display `display`, started by the test and ended with it; none
// where it is not installed or does not take the display (`error` says why).  It manages the display
// once it has said so on the root window (_NET_SUPPORTING_WM_CHECK).
class TestWindowManager {
public:
  TestWindowManager(const std::string& display, const QString& folder) {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
      error = "openbox is not installed (scripts/setup installs it)";
      return;
    }
    const std::string home = folder.toStdString();
    wm_.emplace(openbox.toStdString(), std::vector<std::string>{"--sm-disable"},
                environmentWith({{"DISPLAY", display}, {"HOME", home}, {"XDG_CONFIG_HOME", home + "/config"},
                                 {"XDG_CACHE_HOME", home + "/cache"}, {"XDG_DATA_HOME", home + "/data"}}),
                folder + QStringLiteral("/openbox.log"));
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      error = "the display cannot be reached";
      return;
    }
    const xcb_atom_t check = atomOf(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    managing_ = awaitPolls([&] {
      if (!wm_->running()) return true;
      xcb_get_property_reply_t* p =
          xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
      const bool said = p && xcb_get_property_value_length(p) == 4;
      std::free(p);
      return said;
    }, 1500) && wm_->running();
    xcb_disconnect(c);
    if (!managing_) {
      QFile log(folder + QStringLiteral("/openbox.log"));
      error = "openbox did not take the display: " + (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string());
    }
  }
  bool managing() const { return managing_; }
  std::string error;

private:
  std::optional<Child> wm_;
  bool managing_ = false;
};

// A display of the test's own managed by a real window manager, which puts her windows on the screen,
// gives them the keyboard and turns a taskbar's close into its own.
class OnX11DisplayWithAWindowManager : public OnX11Display {
protected:
  void SetUp() override {
    OnX11Display::SetUp();
    if (role() || IsSkipped() || HasFatalFailure()) return;
    wm_.emplace(display_->name, dir_.path());
    if (!wm_->managing()) GTEST_SKIP() << wm_->error;
  }
  std::optional<TestWindowManager> wm_;
};

// In the window's role: whether the other program took the clipboard (this program then reads its offer
// itself), waited for a moment.
inline bool clipboardTakenByTheOwner() {
  return awaitPolls([] {
    QApplication::processEvents();
    return readsClipboardOffersItself(OfferedSelection::Clipboard);
  }, 500);
}

// Shows `w` and waits until the window manager has put it on the screen.
inline void showManaged(QWidget* w) {
  w->show();
  awaitPolls([w] {
    QApplication::processEvents();
    return w->windowHandle() && w->windowHandle()->isExposed();
  }, 500);
}

// Makes `view` the active window with its box holding the keyboard's focus, as her click on it does;
// whether it came.
inline bool takeTheKeyboard(DocumentView& view) {
  return awaitPolls([&] {
    QApplication::processEvents();
    view.activateWindow();
    view.richTextBox()->setFocus();
    return view.isActiveWindow() && view.richTextBox()->hasFocus();
  }, 500);
}

// A numbered list of `items` items as a web page gives it: its parse takes the page worker a while.
inline QString numberedList(int items) {
  QString page = QStringLiteral("<ol>");
  for (int i = 1; i <= items; ++i) page += QStringLiteral("<li>第%1题：3 + 4 = 7</li>").arg(i);
  return page + QStringLiteral("</ol>");
}

// The program's own message boxes answered as she answers them, while it lives: OK to what a box says,
// 不保存 to the question about unsaved work.  What they said and asked, in order.
class AnswersAsSheDoes {
public:
  AnswersAsSheDoes() {
    QObject::connect(&look_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      for (QPushButton* b : box->findChildren<QPushButton*>()) {
        if (b->text() != QStringLiteral("不保存")) continue;
        asked << box->text();
        b->click();
        return;
      }
      said << box->text();
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    });
    look_.start(20);
  }
  QStringList said, asked;

private:
  QTimer look_;
};

// xdotool run with `args` on this process's display (or on `display`): a program of its own, so that
// her keys come from the keyboard as the display gives them while the window is busy (in a paste).
// Its output goes to `log`.  Null where xdotool is not installed (scripts/setup installs it).
inline std::unique_ptr<Child> xdotool(const std::vector<std::string>& args, const QString& log,
                                      const std::string& display = {}) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (program.isEmpty()) return nullptr;
  std::vector<std::pair<std::string, std::string>> env;
  if (!display.empty()) env.emplace_back("DISPLAY", display);
  return std::make_unique<Child>(program.toStdString(), args, environmentWith(env), log);
}

// A shell running `script` on this process's display, for keys typed with pauses between them
// (`xdotool key ctrl+v; sleep 2; xdotool key …`).
inline std::unique_ptr<Child> shellOnTheDisplay(const std::string& script, const QString& log) {
  return std::make_unique<Child>("/bin/sh", std::vector<std::string>{"-c", script}, environmentWith({}), log);
}

// The steps of a script for shellOnTheDisplay by which she makes the window `away` the active one and
// then her window `back` again, through the window manager as a click on a taskbar entry does, each
// step waited for until the window manager has done it.
inline std::string activateAwayAndBack(WId away, WId back) {
  return "xdotool windowactivate --sync " + std::to_string(away) + " && xdotool windowactivate --sync " +
         std::to_string(back);
}

// Runs the window's events until `came`, the typist (if any) has ended, no command is underway, no
// dialog stands and `box` has not changed for 25 looks in a row; whether that came within 3,000 looks
// (a guard against a hang, counted, whatever the machine's load).
inline bool settledAfterTyping(QTextEdit* box, Child* typist, const std::function<bool()>& came) {
  QString last;
  int same = 0;
  return awaitPolls([&] {
    QApplication::processEvents();
    const QString now = box->toPlainText();
    same = now == last ? same + 1 : 0;
    last = now;
    if ((typist && typist->running()) || commandUnderway() || QApplication::activeModalWidget() || !came()) same = 0;
    return same >= 25;
  }, 3000);
}

// Watches, while it lives, whether a message box of the program's ever stood (looked at every 5 ms,
// within a command's waits too): what a command says at its end must never take her keys.
class MessageBoxWatch {
public:
  MessageBoxWatch() {
    QObject::connect(&look_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box && box->isVisible() && (seen.isEmpty() || seen.last() != box->text())) seen << box->text();
    });
    look_.start(5);
  }
  QStringList seen;

private:
  QTimer look_;
};

// The doors of a paste.  A drop comes from another program's window, dragged there with the mouse.
enum class Door { CtrlV, EditMenu, ContextMenu, MiddleClick, Drop };

inline const char* doorName(Door d) {
  switch (d) {
    case Door::CtrlV: return "CtrlV";
    case Door::EditMenu: return "EditMenu";
    case Door::ContextMenu: return "ContextMenu";
    case Door::MiddleClick: return "MiddleClick";
    case Door::Drop: return "Drop";
  }
  return "";
}

// Where the program a drop comes from shows what she drags (its window's place on the screen): below
// the window she pastes into (kPastingWindow), which the display shows as placed, having no window
// manager.
inline const QRect kDraggedFrom(0, 420, 640, 60);
inline const QRect kPastingWindow(0, 0, 640, 400);

// Puts in a move of the pointer to (`x`, `y`) of the screen, or a press or release of mouse button
// `button`, as if from the mouse itself: through the display's test extension, so that the program
// takes it as it takes her mouse (through the display's input devices, to the window under the
// pointer or to the menu that grabbed it).  False where the display has no such extension.
inline bool fromTheMouse(uint8_t type, uint8_t button, int x, int y) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return false;
  static xcb_extension_t extension{"XTEST", 0};
  const xcb_query_extension_reply_t* present = xcb_get_extension_data(c, &extension);
  if (!present || !present->present) {
    xcb_disconnect(c);
    return false;
  }
  // The extension's FakeInput request, 36 bytes.
  struct FakeInput {
    uint8_t major = 0, minor = 0;
    uint16_t length = 0;
    uint8_t type, detail;
    uint16_t pad0 = 0;
    uint32_t time = 0, root, pad1 = 0, pad2 = 0;
    int16_t x, y;
    uint32_t pad3 = 0;
    uint16_t pad4 = 0;
    uint8_t pad5 = 0, device = 0;
  } request{.type = type, .detail = button, .root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
            .x = static_cast<int16_t>(x), .y = static_cast<int16_t>(y)};
  static_assert(sizeof(FakeInput) == 36);
  iovec parts[4] = {{}, {}, {&request, sizeof request}, {nullptr, 0}};
  const xcb_protocol_request_t kind{.count = 2, .ext = &extension, .opcode = 2, .isvoid = 1};
  const xcb_void_cookie_t cookie{xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &kind)};
  xcb_generic_error_t* error = xcb_request_check(c, cookie);
  const bool done = error == nullptr;
  std::free(error);
  xcb_disconnect(c);
  return done;
}
inline constexpr uint8_t kPress = 4, kRelease = 5, kMove = 6;
inline constexpr uint8_t kKeyPress = 2, kKeyRelease = 3;

// The key the display's keyboard gives `keysym` from (0 where none does).
inline uint8_t keycodeOf(uint32_t keysym) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return 0;
  }
  const xcb_setup_t* setup = xcb_get_setup(c);
  const uint8_t first = setup->min_keycode;
  const uint8_t count = static_cast<uint8_t>(setup->max_keycode - first + 1);
  xcb_get_keyboard_mapping_reply_t* map =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
  uint8_t found = 0;
  if (map) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    for (int k = 0; k < count && !found; ++k)
      for (int i = 0; i < per; ++i)
        if (syms[k * per + i] == keysym) {
          found = static_cast<uint8_t>(first + k);
          break;
        }
    std::free(map);
  }
  xcb_disconnect(c);
  return found;
}

// Presses the keys `keysyms` together, as her fingers do on the keyboard (the first ones held, the
// last one pressed and let go, then the others let go): through the display's test extension, to the
// window that has the keyboard's focus.
inline void pressWithTheKeys(std::initializer_list<uint32_t> keysyms) {
  std::vector<uint8_t> codes;
  for (const uint32_t s : keysyms) {
    codes.push_back(keycodeOf(s));
    ASSERT_NE(codes.back(), 0) << "no key gives keysym " << s;
  }
  for (const uint8_t k : codes) ASSERT_TRUE(fromTheMouse(kKeyPress, k, 0, 0));
  for (auto k = codes.rbegin(); k != codes.rend(); ++k) ASSERT_TRUE(fromTheMouse(kKeyRelease, *k, 0, 0));
}
inline constexpr uint32_t kControlKey = 0xffe3, kShiftKey = 0xffe1;

// A click of `button` at `at` of `widget`, with her mouse.
inline void clickWithTheMouse(QWidget* widget, Qt::MouseButton button, QPoint at) {
  const QPoint on = widget->mapToGlobal(at);
  const uint8_t number = button == Qt::LeftButton ? 1 : button == Qt::MiddleButton ? 2 : 3;
  ASSERT_TRUE(fromTheMouse(kMove, 0, on.x(), on.y())) << "the display puts in no mouse input";
  QApplication::processEvents();
  ASSERT_TRUE(fromTheMouse(kPress, number, on.x(), on.y()));
  ASSERT_TRUE(fromTheMouse(kRelease, number, on.x(), on.y()));
}

// The menu standing open (a context menu, the menu bar's), looked for a while.
inline QMenu* openMenu() {
  QMenu* open = nullptr;
  awaitPolls([&] {
    QApplication::processEvents();
    open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return open && open->isVisible();
  }, 250);
  return open;
}

// Clicks `menu`'s entry named `text` (its & marks and shortcut aside); false when it has none.
inline bool clickMenuEntry(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text().remove(u'&').section(u'\t', 0, 0).section(u'(', 0, 0).trimmed() != text &&
        a->objectName() != text)
      continue;
    EXPECT_TRUE(a->isEnabled()) << text.toStdString();
    clickWithTheMouse(menu, Qt::LeftButton, menu->actionGeometry(a).center());
    return true;
  }
  return false;
}

// A document window as the program makes one, its 编辑 menu beside 文件.
class PastingWindow final : public DocumentView {
public:
  PastingWindow() : DocumentView(cls::Paper, QStringLiteral("试卷出题自动化")) { finishMenus(); }
};

// Drags what the other program shows at kDraggedFrom into the middle of `box` with her mouse and drops
// it there: the press on it, moves toward the box until the box is told of the drag, a move into its
// middle, the release once the box was told of that move (and answered whether it takes the drop).
inline void dragIntoTheBox(QTextEdit& box) {
  struct Told final : QObject {
    bool entered = false, moved = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::DragEnter) entered = true;
      if (e->type() == QEvent::DragMove && entered) moved = true;
      return false;
    }
  } told;
  box.viewport()->installEventFilter(&told);
  const QPoint from = kDraggedFrom.center();
  const QPoint to = box.viewport()->mapToGlobal(box.viewport()->rect().center());
  ASSERT_TRUE(fromTheMouse(kMove, 0, from.x(), from.y())) << "the display puts in no mouse input";
  QApplication::processEvents();
  ASSERT_TRUE(fromTheMouse(kPress, 1, from.x(), from.y()));
  // Toward the box a little at a time, each move taken before the next: the other program starts the
  // drag at the press and tells the box once the pointer is over it.
  for (int step = 1; step <= 200 && !told.entered; ++step) {
    const int y = from.y() + (to.y() - from.y()) * std::min(step, 20) / 20;
    ASSERT_TRUE(fromTheMouse(kMove, 0, to.x() + step % 2, y));
    awaitPolls([&] {
      QApplication::processEvents();
      return told.entered;
    }, 5);
  }
  EXPECT_TRUE(told.entered) << "the box was never told of the drag";
  for (int step = 0; step < 200 && !told.moved; ++step) {
    ASSERT_TRUE(fromTheMouse(kMove, 0, to.x() + step % 2, to.y()));
    awaitPolls([&] {
      QApplication::processEvents();
      return told.moved;
    }, 5);
  }
  EXPECT_TRUE(told.moved) << "the box was never told of the drag's move";
  box.viewport()->removeEventFilter(&told);
  ASSERT_TRUE(fromTheMouse(kRelease, 1, to.x(), to.y()));
}

// Pastes into `into` through `door` as she does, from within the toolkit's event loop as the program
// takes every key and click: Ctrl+V in the box; 编辑 > 粘贴; a right click in the middle of the box and
// its menu's 粘贴; a middle click in the middle of the box.  Returns once `over` (the paste has done
// what it does), or after many looks.
inline void pasteThrough(Door door, DocumentView& into, const std::function<bool()>& over) {
  QTextEdit* box = into.richTextBox();
  const QPoint middle = box->viewport()->rect().center();
  QEventLoop loop;
  QTimer::singleShot(0, &into, [&] {
    switch (door) {
      case Door::CtrlV: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(box, &press);
        break;
      }
      case Door::EditMenu: {
        QAction* edit = nullptr;
        for (QAction* a : into.menuBar()->actions())
          if (a->text().remove(u'&').startsWith(QStringLiteral("编辑"))) edit = a;
        EXPECT_TRUE(edit) << "no 编辑 menu";
        if (!edit) break;
        clickWithTheMouse(into.menuBar(), Qt::LeftButton, into.menuBar()->actionGeometry(edit).center());
        QMenu* menu = openMenu();
        EXPECT_TRUE(menu) << "the 编辑 menu did not open";
        if (menu) {
          EXPECT_TRUE(clickMenuEntry(menu, QStringLiteral("粘贴")));
        }
        break;
      }
      case Door::ContextMenu: {
        clickWithTheMouse(box->viewport(), Qt::RightButton, middle);
        QMenu* menu = openMenu();
        EXPECT_TRUE(menu) << "no context menu opened";
        if (menu) {
          EXPECT_TRUE(clickMenuEntry(menu, QStringLiteral("edit-paste")));
        }
        break;
      }
      case Door::MiddleClick:
        clickWithTheMouse(box->viewport(), Qt::MiddleButton, middle);
        break;
      case Door::Drop:
        dragIntoTheBox(*box);
        break;
    }
  });
  int looks = 0;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (over() || ++looks > 2000 || ::testing::Test::HasFatalFailure()) loop.quit();
  });
  look.start(20);
  loop.exec();
}

}  // namespace kv::test
