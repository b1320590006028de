#include "frame/documentview.h"
#include "frame/clipboardpaste.h"
#include "frame/typingbound.h"

#include "platform/boxscroll.h"
#include "platform/clipboardoffer.h"
#include "platform/commandguard.h"
#include "platform/menubuilder.h"
#include "core/numbers.h"
#include "platform/windows.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <map>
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

// The rich-text box, whose own copy, cut and drag (Ctrl+C, Ctrl+X, the context menu) and paste and
// drop (Ctrl+V) go to the document commands: a copy carries its pictures whole, and a paste is read and
// checked there like 粘贴 (a long text in a large type would leave a document the box never finishes
// laying out), its pictures read before anything lays it out.
class CheckedPasteBox final : public QTextEdit {
public:
  CheckedPasteBox(QWidget* parent, std::function<QMimeData*()> copy,
                  std::function<void(const QMimeData&, bool richText)> insert)
      : QTextEdit(parent), copy_(std::move(copy)), insert_(std::move(insert)) {}

protected:
  QMimeData* createMimeDataFromSelection() const override { return copy_(); }
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return source && (pasteTakesAny(source->formats()) || QTextEdit::canInsertFromMimeData(source));
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (!source || isReadOnly()) return;
    insert_(*source, acceptRichText());
    ensureCursorVisible();
  }
  // Every picture the box shows was read and put among its document's resources before it came in; one
  // it still asks for has nothing behind it, and nothing is decoded for it in this process.
  QVariant loadResource(int type, const QUrl& name) override {
    if (type != QTextDocument::ImageResource) return QTextEdit::loadResource(type, name);
    return QVariant(QImage());
  }

private:
  std::function<QMimeData*()> copy_;
  std::function<void(const QMimeData&, bool richText)> insert_;
};

// Once a document has gone (its window closed, or another opened in its place), the memory its text
// and pictures took is given back to the system, not kept by the allocator for the rest of the run:
// a teacher's laptop runs the program for hours beside everything else.  After the window's own
// deletions have run.
void giveBackFreedMemory() {
  QTimer::singleShot(0, QCoreApplication::instance(), [] { ::malloc_trim(0); });
}

// Another program's clipboard as this program reads it itself (on X11, where the toolkit's reading
// gives up on a large offer at a fixed time): each form as it comes, the window painting meanwhile.
// Text stays the toolkit's, which reads it well; an offered text that comes empty was not handed over.
class PlatformOffer final : public OfferPort {
public:
  explicit PlatformOffer(const QMimeData& source) : source_(source), formats_(clipboardOfferFormats().value_or(QStringList())) {}
  QStringList formats() const override { return formats_; }
  bool has(const QString& format) const override {
    return format == QStringLiteral("text/plain") ? source_.hasText() : formats_.contains(format);
  }
  std::expected<OfferedBytes, OfferFailure> read(const QString& format, qint64 most, const OfferProgress& progress) override {
    if (format != QStringLiteral("text/plain")) return readClipboardOffer(format, most, progress);
    QByteArray text = source_.text().toUtf8();
    if (text.isEmpty()) return std::unexpected(OfferFault::Refused);
    return OfferedBytes{std::move(text), nullptr};
  }

private:
  const QMimeData& source_;
  QStringList formats_;
};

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
// How far an opening has come, in a dialog over the window once it has taken a moment; the windows
// keep painting between reports, but take no input until the opening is over.
class QtProgress : public ProgressPort {
public:
  explicit QtProgress(QWidget* owner) : owner_(owner) {}
  ~QtProgress() override { finished(); }
  void progress(const QString& title, const QString& text, int done, int total) override {
    if (!dialog_) {
      dialog_ = new QProgressDialog(owner_);
      dialog_->setWindowTitle(title);
      dialog_->setCancelButton(nullptr);
      dialog_->setWindowModality(Qt::WindowModal);
      dialog_->setMinimumDuration(500);
    }
    dialog_->setLabelText(text);
    dialog_->setMaximum(std::max(1, total));
    dialog_->setValue(std::min(done, std::max(1, total)));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void finished() override {
    delete dialog_;
    dialog_ = nullptr;
  }

private:
  QWidget* owner_;
  QProgressDialog* dialog_ = nullptr;
};

// Runs `f` on a document window's commands with the program's ports, dialogs over `owner`.
template <class F>
auto withDocumentPorts(QWidget* owner, F f) {
  const auto dlg = makeDialogPort(owner);
  const auto common = makeCommonDialog(owner);
  QtProgress progress(owner);
  DocumentPorts ports{*dlg, *common, clipboard(), windows(), documentWindowMaker(), &progress};
  return f(ports);
}
}  // namespace

DocumentView::DocumentView(const QString& windowClass, const QString& designCaption, QWidget* parent)
    : QMainWindow(parent), windowClass_(windowClass), commands_(*this) {
  setWindowTitle(designCaption);
  box_ = new CheckedPasteBox(
      this, [this] { return commands_.selectionMimeData().release(); },
      [this](const QMimeData& source, bool richText) {
    runViewCommand(this, [&] {
      const Running running(running_);
      withDocumentPorts(this, [&](DocumentPorts& p) {
        // Another program's clipboard is read by this program itself where it can be.
        if (&source == QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) && readsClipboardOffersItself()) {
          PlatformOffer offer(source);
          return commands_.insertOffer(offer, richText, p);
        }
        return commands_.insertMimeData(source, richText, p);
      });
    });
  });
  box_->setObjectName(QStringLiteral("RichTextBox1"));
  box_->setAcceptRichText(true);
  QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
  f.setPointSize(12);
  box_->setFont(f);
  box_->document()->setDefaultFont(f);
  setCentralWidget(box_);
  new LeastWrapWidth(box_);
  new TypingBound(box_);
  resize(900, 640);

  addMenuNode(menuBar(), documentFileMenu(), menuBinding());
  openViews().push_back(this);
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
  const Running running(running_);
  withDocumentPorts(this, [&](DocumentPorts& p) { return commands_.run(control, p); });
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
  swapDocument(std::move(doc)).release()->deleteLater();
  giveBackFreedMemory();
}

std::unique_ptr<QTextDocument> DocumentView::swapDocument(std::unique_ptr<QTextDocument> doc) {
  // The box's first document belongs to the box's text control, which would delete it when another
  // takes its place: it is handed back instead, as every document after it is.
  std::unique_ptr<QTextDocument> old(box_->document());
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
  return old;
}

void DocumentView::showWindow() {
  show();
  raise();
  activateWindow();
}

void DocumentView::exitCommand() { runDocumentCommand(QStringLiteral("vebm")); }

void DocumentView::closeEvent(QCloseEvent* e) {
  // While a command waits (a paste for another program's offer, an opening for its pictures) the
  // window paints and takes the desktop's requests: it closes once the command is over, not under it.
  if (running_ > 0 || !mayClose()) {
    e->ignore();
    return;
  }
  e->accept();
  windows().show(cls::MainWindow);
}

}  // namespace kv
