#include "frame/documentview.h"
#include "document/rtfpicture.h"
#include "frame/boundnotice.h"
#include "frame/clipboardpaste.h"
#include "frame/typingbound.h"
#include "frame/waitdialog.h"

#include "platform/boxscroll.h"
#include "platform/clipboardoffer.h"
#include "platform/closerequests.h"
#include "platform/heldinput.h"
#include "platform/commandguard.h"
#include "platform/menubuilder.h"
#include "core/numbers.h"
#include "platform/windows.h"
#include "worker/workerwait.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include <malloc.h>

namespace kv {

namespace {

// The document windows now standing, in the order they were built.
std::vector<DocumentView*>& openViews() {
  static std::vector<DocumentView*> v;
  return v;
}

std::map<QString, std::function<DocumentView*()>>& makers() {
  static std::map<QString, std::function<DocumentView*()>> m;
  return m;
}

// Keeps the box from wrapping its text narrower than kLayoutWidth, the width every document is judged
// at: a box narrower than that keeps the width and scrolls sideways.  Narrowed further, a document
// accepted at one width would be laid out taller than the box can lay out, and the window would
// stop answering for good.  Wider, the text wraps to the window as usual.
class LeastWrapWidth final : public QObject {
public:
  explicit LeastWrapWidth(QTextEdit* box) : QObject(box), box_(box) {
    box->viewport()->installEventFilter(this);
    apply();
  }
  // Runs before the box handles the resize itself, so the box lays its text out once, at the width
  // chosen here.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) apply();
    return false;
  }

private:
  void apply() {
    const int least = static_cast<int>(std::ceil(kLayoutWidth + 2 * box_->document()->documentMargin()));
    if (box_->viewport()->width() < least) {
      if (box_->lineWrapMode() == QTextEdit::FixedPixelWidth && box_->lineWrapColumnOrWidth() == least) return;
      box_->setLineWrapColumnOrWidth(least);
      box_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    } else if (box_->lineWrapMode() != QTextEdit::WidgetWidth) {
      box_->setLineWrapMode(QTextEdit::WidgetWidth);
    }
  }
  QTextEdit* box_;
};

// Which of the desktop's selections `source` is the toolkit's view of (which asks the offering program
// itself for anything asked of it, waiting a fixed time and saying nothing of what did not come), if
// either: the clipboard (the context menu's paste), the primary selection (the middle button's).
std::optional<OfferedSelection> toolkitSelection(const QMimeData* source) {
  if (!source) return std::nullopt;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (source == clipboard->mimeData(QClipboard::Clipboard)) return OfferedSelection::Clipboard;
  if (clipboard->supportsSelection() && source == clipboard->mimeData(QClipboard::Selection))
    return OfferedSelection::Primary;
  return std::nullopt;
}

// The rich-text box, whose own copy, cut and drag (Ctrl+C, Ctrl+X, the context menu) and paste and
// drop (Ctrl+V) go to the document commands: a copy carries its pictures whole, and a paste is read and
// checked there like 粘贴 (a long text in a large type would leave a document the box never finishes
// laying out), its pictures read before anything lays it out.  A paste of the clipboard (the paste
// key, the context menu's paste) or of the primary selection (the middle button) reaches the commands
// before the toolkit asks the selection anything.
class CheckedPasteBox final : public QTextEdit {
public:
  // `insert` pastes what it is given, or, when given nothing, the selection it names as this program
  // reads it.
  using Insert = std::function<void(const QMimeData*, bool richText, OfferedSelection)>;
  CheckedPasteBox(QWidget* parent, std::function<QMimeData*()> copy, Insert insert)
      : QTextEdit(parent), copy_(std::move(copy)), insert_(std::move(insert)) {}

protected:
  QMimeData* createMimeDataFromSelection() const override { return copy_(); }
  bool event(QEvent* e) override {
    // Ctrl+Y is the box's redo even where a shortcut of the window's might claim it.
    if (e->type() == QEvent::ShortcutOverride && isRedoKey(*static_cast<QKeyEvent*>(e)) && !isReadOnly()) {
      e->accept();
      return true;
    }
    return QTextEdit::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Both redo keys on every platform: the toolkit knows Ctrl+Y on some and Ctrl+Shift+Z on others.
    if (isRedoKey(*e) && !isReadOnly()) {
      e->accept();
      redo();
      ensureCursorVisible();
      return;
    }
    if (e->matches(QKeySequence::Paste) && !isReadOnly()) {
      e->accept();
      insert_(nullptr, acceptRichText(), OfferedSelection::Clipboard);
      ensureCursorVisible();
      return;
    }
    QTextEdit::keyPressEvent(e);
  }
  bool canInsertFromMimeData(const QMimeData* source) const override {
    // Another program's clipboard, read by this program itself: the paste says what it holds, and
    // nothing waits on that program before it is chosen.
    if (toolkitSelection(source) == OfferedSelection::Clipboard && readsClipboardOffersItself()) return true;
    return source && (pasteTakesAny(source->formats()) || QTextEdit::canInsertFromMimeData(source));
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (!source || isReadOnly()) return;
    const auto selection = toolkitSelection(source);
    if (!selection) {
      // A drop: its data lasts only as long as the drop's event.
      insert_(source, acceptRichText(), OfferedSelection::Clipboard);
      ensureCursorVisible();
      return;
    }
    // A paste of a selection (the context menu's 粘贴, the middle button) reads the selection itself,
    // never through the toolkit's view of it, and once the click that asked for it is over.  The paste
    // may wait on another program, the window handling its events meanwhile, and among them the
    // deletion of the context menu that closed as its 粘贴 was chosen: the menu, still delivering that
    // choice, would write into itself after the paste, long deleted.
    QTimer::singleShot(0, this, [this, which = *selection] {
      if (isReadOnly()) return;
      insert_(nullptr, acceptRichText(), which);
      ensureCursorVisible();
    });
  }
  // Every picture the box shows was read and put among its document's resources before it came in; one
  // it still asks for has nothing behind it (the program's stand-in answers first), and nothing is read
  // or decoded for it in this process, whatever its kind.
  QVariant loadResource(int, const QUrl&) override { return QVariant(pictureStandIn()); }

private:
  std::function<QMimeData*()> copy_;
  Insert insert_;
};

// Once a document has gone (its window closed, or another opened in its place), the memory its text
// and pictures took is given back to the system, not kept by the allocator for the rest of the run:
// a teacher's laptop runs the program for hours beside everything else.  After the window's own
// deletions have run.
void giveBackFreedMemory() {
  QTimer::singleShot(0, QCoreApplication::instance(), [] { ::malloc_trim(0); });
}

// Another program's clipboard as this program reads it itself (on X11, where the toolkit's reading
// gives up on a large offer at a fixed time and says nothing of what it could not read): the list of
// forms, then each form as it comes, text included, every wait shown and hers to end.  The toolkit's
// view of the clipboard is never asked.
class PlatformOffer final : public OfferPort {
public:
  explicit PlatformOffer(OfferedSelection which = OfferedSelection::Clipboard) : which_(which) {}
  std::optional<OfferFailure> open(const OfferProgress& progress) override {
    auto formats = clipboardOfferFormats(progress, which_);
    if (!formats) return formats.error();
    formats_ = std::move(*formats);
    return std::nullopt;
  }
  QStringList formats() const override { return formats_; }
  bool has(const QString& format) const override { return formats_.contains(format); }
  std::expected<OfferedBytes, OfferFailure> read(const QString& format, qint64 most, const OfferProgress& progress) override {
    return readClipboardOffer(format, most, progress, which_);
  }

private:
  OfferedSelection which_;
  QStringList formats_;
};

// The selection `which` as every paste reads it: another program's offer read by this program itself
// where it can be, else the toolkit's view of it (this program's own copy; every platform but X11);
// none where the platform holds nothing there.
std::unique_ptr<OfferPort> selectionOffer(OfferedSelection which) {
  if (readsClipboardOffersItself(which)) return std::make_unique<PlatformOffer>(which);
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData(
      which == OfferedSelection::Primary ? QClipboard::Selection : QClipboard::Clipboard);
  if (!clip) return nullptr;
  return std::make_unique<MimeOffer>(*clip);
}

class QtWindowMaker final : public NewWindowPort {
public:
  bool canMake(const QString& cls) const override { return makers().count(cls) > 0; }
  DocumentBox* makeWindow(const QString& cls) override {
    auto it = makers().find(cls);
    if (it == makers().end()) return nullptr;
    DocumentView* v = it->second();
    if (v) v->setAttribute(Qt::WA_DeleteOnClose);
    return v;
  }
};

}  // namespace

void registerDocumentWindowMaker(const QString& cls, std::function<DocumentView*()> make) {
  makers()[cls] = std::move(make);
}

NewWindowPort& documentWindowMaker() {
  static QtWindowMaker maker;
  return maker;
}

namespace {
// Runs `f` on a document window's commands with the program's ports, dialogs over `owner`.
template <class F>
auto withDocumentPorts(QWidget* owner, F f) {
  const auto dlg = makeDialogPort(owner);
  const auto common = makeCommonDialog(owner);
  WindowProgress progress(owner);
  DocumentPorts ports{*dlg, *common, clipboard(), windows(), documentWindowMaker(), &progress};
  ports.clipboardOffer = [] { return selectionOffer(OfferedSelection::Clipboard); };
  return f(ports);
}
}  // namespace

DocumentView::DocumentView(const QString& windowClass, const QString& designCaption, QWidget* parent)
    : QMainWindow(parent), windowClass_(windowClass), commands_(*this) {
  setWindowTitle(designCaption);
  box_ = new CheckedPasteBox(
      this, [this] { return commands_.selectionMimeData().release(); },
      [this](const QMimeData* source, bool richText, OfferedSelection which) { paste(source, richText, which); });
  box_->setObjectName(QStringLiteral("RichTextBox1"));
  box_->setAcceptRichText(true);
  QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
  f.setPointSize(12);
  box_->setFont(f);
  box_->document()->setDefaultFont(f);
  // The box lays its first document out for its viewport, and every document it is given after (an
  // opened file) for no device at all, as the reader's check lays a document out.  Laid out for the
  // viewport, each picture's size is asked of a pixmap made of it at every shaping of its line, at
  // each layout and each paint (a page of ten thousand small pictures painted at 1.6 times the cost
  // of the same document opened): the first is laid out as every other one is.
  box_->document()->documentLayout()->setPaintDevice(nullptr);
  setCentralWidget(box_);
  new LeastWrapWidth(box_);
  new TypingBound(box_);
  // Under the typing bound's word, on a line of its own.
  addToolBarBreak(Qt::BottomToolBarArea);
  notice_ = new NoticeBar(*this, QStringLiteral("commandNotice"));
  connect(notice_, &NoticeBar::closeClicked, notice_, &NoticeBar::hideWords);
  resize(900, 640);

  addMenuNode(menuBar(), documentFileMenu(), menuBinding());
  openViews().push_back(this);
  installCloseRequests();
  // The box's copy on the clipboard (a copy, a cut) is kept as it was when copied, whatever the window
  // does next; on the desktop's primary selection it stands for the selection until some program asks.
  static const QMetaObject::Connection keeping =
      QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, QCoreApplication::instance(), [](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard) keepCopy(QGuiApplication::clipboard()->mimeData(mode));
      });
}

DocumentView::~DocumentView() {
  unfollow();
  std::erase(openViews(), this);
  giveBackFreedMemory();
}

void DocumentView::follow(DocumentText& state) {
  unfollow();
  followed_ = &state;
  state.onBoxText = [this](const QString& text, const std::vector<ShownRows>& rows, BoxChange change) {
    if (change == BoxChange::Append)
      addBoxText(text, rows);
    else
      setBoxText(text, rows);
  };
  state.onReplacing = [this](BoxReplacement what) { return mayReplaceBox(what); };
  state.clearBox();
}

void DocumentView::unfollow() {
  if (!followed_) return;
  followed_->onBoxText = nullptr;
  followed_->onReplacing = nullptr;
  followed_ = nullptr;
}

void DocumentView::finishMenus() { addMenuNode(menuBar(), documentEditMenu(), menuBinding()); }

MenuBinding DocumentView::menuBinding() {
  return {[this](const MenuNode& n) { return DocumentCommands::enabled(n, windowClass_, documentWindowMaker()); },
          [this](const QString& control) {
            runViewCommand(this, [&] {
              if (control == QStringLiteral("vebm"))
                exitCommand();
              else
                runDocumentCommand(control);
            });
          },
          {}};
}

void DocumentView::runDocumentCommand(const QString& control) {
  const CommandUnderway underway(this);
  withDocumentPorts(this, [&](DocumentPorts& p) { return commands_.run(control, p); });
}

void DocumentView::paste(const QMimeData* source, bool richText, OfferedSelection which) {
  // One paste at a time, whichever window: what she does during a paste (another Ctrl+V, the middle
  // button) is held until it is over, and a drop meanwhile is refused where it lands.
  runViewCommand(this, [&] {
    const CommandUnderway underway(this);
    withDocumentPorts(
        this,
        [&](DocumentPorts& p) {
          if (source) return commands_.insertMimeData(*source, richText, p);
          const std::unique_ptr<OfferPort> offer = selectionOffer(which);
          return offer && commands_.insertOffer(*offer, richText, p);
        });
  });
}

bool DocumentView::mayClose() {
  if (!commands_.changed()) return true;
  // The question is about the window in front of the user.
  showWindow();
  // A fault while asking or saving keeps the window and its document: nothing is lost on a fault.
  bool may = false;
  runViewCommand(this, [&] {
    may = withDocumentPorts(this, [&](DocumentPorts& p) { return commands_.mayClose(p); });
  });
  return may;
}

bool DocumentView::mayEndProgram() {
  // A copy, each window looked up again before it is asked about: one may have gone meanwhile.
  const std::vector<DocumentView*> views = openViews();
  for (DocumentView* v : views) {
    if (std::find(openViews().begin(), openViews().end(), v) == openViews().end() || !v->isVisible()) continue;
    if (!v->mayClose()) return false;
  }
  return true;
}

void DocumentView::setBoxText(const QString& text, const std::vector<ShownRows>& rows) {
  scrollToAdded(*box_, commands_.replaceGenerated(withLineFeeds(text), rows));
}

void DocumentView::addBoxText(const QString& text, const std::vector<ShownRows>& rows) {
  if (text.isEmpty()) return;
  scrollToAdded(*box_, commands_.appendGenerated(withLineFeeds(text), rows));
}

bool DocumentView::mayReplaceBox(BoxReplacement what) {
  return withDocumentPorts(this, [&](DocumentPorts& p) { return commands_.mayReplace(what, p); });
}

QTextDocument& DocumentView::document() { return *box_->document(); }
QTextCursor DocumentView::textCursor() const { return box_->textCursor(); }
void DocumentView::setTextCursor(const QTextCursor& c) { box_->setTextCursor(c); }

void DocumentView::replaceDocument(std::unique_ptr<QTextDocument> doc) {
  // The box's first document belongs to the box's text control, which would delete it when another
  // takes its place: it is let go of here, as every document after it is, once the box has left it.
  QTextDocument* old = box_->document();
  old->setParent(nullptr);
  QTextDocument* fresh = doc.release();
  fresh->setParent(box_);
  // The box imposes its own wrap mode on every document it shows.  A document with very long
  // unbroken runs asks to break anywhere (word boundaries would take minutes); switch so that
  // neither document is ever laid out at word boundaries while holding such a run.
  if (fresh->defaultTextOption().wrapMode() == QTextOption::WrapAnywhere) {
    box_->setWordWrapMode(QTextOption::WrapAnywhere);
    box_->setDocument(fresh);
  } else {
    box_->setDocument(fresh);
    box_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  }
  // The generators' sections went with the document they were part of.
  if (followed_) followed_->forgetShown();
  old->deleteLater();
  giveBackFreedMemory();
}

void DocumentView::showWindow() {
  show();
  raise();
  activateWindow();
}

void DocumentView::showNotice(const QString& text, NoticeKind kind) {
  if (kind == NoticeKind::Failure) {
    notice_->showFailure(text);
    // Her work was not done: the desktop draws her eye to the window too, wherever she looks.
    QApplication::alert(this);
  } else {
    notice_->showWords(text);
  }
}

QString DocumentView::notice() const { return notice_->words(); }

void DocumentView::exitCommand() { runDocumentCommand(QStringLiteral("vebm")); }

void DocumentView::closeEvent(QCloseEvent* e) {
  // While a command is underway (a paste waiting for another program's offer, an opening for its
  // pictures) the close ends its waits, and the window closes once it is over, not under it.
  if (commandUnderway() && !closeGivenNow(this)) {
    closeAfterCommand(this);
    e->ignore();
    return;
  }
  if (!mayClose()) {
    e->ignore();
    return;
  }
  e->accept();
  windows().show(cls::MainWindow);
}

}  // namespace kv
