// The box's own copy and paste: a copy keeps its pictures whole into another window of this run or of
// another, a pasted page is bounded before it is parsed, and every picture a paste cannot bring is
// said; a save never drops a picture without a word.
#include "frame/clipboardtest.h"

namespace kv {
namespace {

using test::Clipboard;
using test::FakeBox;
using test::kPictureText;

// Ctrl+A, Ctrl+C in one window, Ctrl+V in another: the same text and the same pictures, whose own bytes
// the save writes; nothing is asked or said.  The copy's page (for other programs) carries them too.
TEST_F(Clipboard, ACopysPicturesArePastedWholeIntoAnotherWindowAndSaved) {
  FakeBox from(cls::Exercise, QStringLiteral("整数出题自动化"));
  const std::vector<QByteArray> files = fillWithPictures(from);
  ASSERT_EQ(from.text(), kPictureText);
  from.select(0, from.document().characterCount() - 1);
  const auto mime = DocumentCommands(from).selectionMimeData();
  EXPECT_EQ(mime->text(), QStringLiteral("甲乙丙"));
  EXPECT_EQ(savedPictures(pasteAndSave(*mime, QStringLiteral("pasted.rtf"), kPictureText)), files);
  // The page alone, as another program that reads no RTF would offer it back.
  QMimeData page;
  page.setHtml(mime->html());
  EXPECT_EQ(savedPictures(pasteAndSave(page, QStringLiteral("page.rtf"), kPictureText)).size(), 2u);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  EXPECT_TRUE(dlg.okAnswers.empty());
}

// Through the real windows: Ctrl+A and Ctrl+X in one, Ctrl+V in another; the cut leaves its window
// empty, and the other saves the same pictures' bytes.
TEST_F(Clipboard, TheWindowsOwnCutAndPasteKeepThePictures) {
  test::ViewDialogs viewDialogs(dlg);
  DocumentView from(cls::Exercise, QStringLiteral("整数出题自动化")), into(cls::Paper, QStringLiteral("试卷出题自动化"));
  from.show();
  into.show();
  const std::vector<QByteArray> files = fillWithPictures(from);
  const auto keys = [](QTextEdit& box, std::initializer_list<Qt::Key> pressed) {
    for (const Qt::Key k : pressed) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier);
      QApplication::sendEvent(&box, &press);
    }
    QApplication::processEvents();
  };
  keys(*from.richTextBox(), {Qt::Key_A, Qt::Key_X});
  EXPECT_EQ(from.richTextBox()->toPlainText(), QString());
  keys(*into.richTextBox(), {Qt::Key_V});
  EXPECT_EQ(into.richTextBox()->toPlainText(), kPictureText);
  const QString path = file(QStringLiteral("into.rtf"));
  common.saveAnswers.push_back(path);
  ASSERT_TRUE(into.documentCommands().save(ports));
  EXPECT_EQ(savedPictures(path), files);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

// A paste is one step for Ctrl+Z, whatever the window held: into a new window, into one she emptied
// (Ctrl+A and Delete, or Ctrl+X), into one that holds text.  One Ctrl+Z takes the paste back, and the
// history before it stays: the next brings back what she emptied.  Through the real window's keys.
TEST_F(Clipboard, APasteIsOneUndoStepAndKeepsTheHistoryBeforeIt) {
  test::ViewDialogs viewDialogs(dlg);
  FakeBox source(cls::Exercise, QStringLiteral("整数出题自动化"));
  fillWithPictures(source);
  source.select(0, source.document().characterCount() - 1);
  struct Case {
    const char* what;
    QString typed;                     // typed into the window first
    std::vector<Qt::Key> emptiedBy;    // with Ctrl, after typing
    QString afterPaste, afterOneUndo, afterTwoUndos;
  };
  const QString typed = QStringLiteral("3＋4＝7");
  const std::vector<Case> cases = {
      {"a new window", {}, {}, kPictureText, QString(), QString()},
      {"emptied by Ctrl+A and Delete", typed, {Qt::Key_A, Qt::Key_Delete}, kPictureText, QString(), typed},
      {"emptied by Ctrl+A and Ctrl+X", typed, {Qt::Key_A, Qt::Key_X}, kPictureText, QString(), typed},
      {"holding text", typed, {}, typed + kPictureText, typed, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentView into(cls::Paper, QStringLiteral("试卷出题自动化"));
    into.show();
    QTextEdit& box = *into.richTextBox();
    const auto press = [&box](Qt::Key k, Qt::KeyboardModifiers m, const QString& text = {}) {
      QKeyEvent e(QEvent::KeyPress, k, m, text);
      QApplication::sendEvent(&box, &e);
      QApplication::processEvents();
    };
    for (const QChar ch : c.typed) press(Qt::Key_unknown, Qt::NoModifier, QString(ch));
    for (const Qt::Key k : c.emptiedBy) press(k, k == Qt::Key_Delete ? Qt::NoModifier : Qt::ControlModifier);
    // The copy is put on the clipboard after a cut, which puts its own there.
    QGuiApplication::clipboard()->setMimeData(DocumentCommands(source).selectionMimeData().release());
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText(), c.afterPaste);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText(), c.afterOneUndo);
    if (!c.afterOneUndo.isEmpty() || !c.afterTwoUndos.isEmpty() || !c.typed.isEmpty()) {
      press(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(box.toPlainText(), c.afterTwoUndos);
    }
    // What she typed and the paste all taken back, the window is as it was made: nothing unsaved.
    if (c.afterTwoUndos.isEmpty() && c.typed.isEmpty()) {
      EXPECT_FALSE(into.documentCommands().changed());
    }
  }
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

// A page pasted into a new window is one step too: Ctrl+Z leaves the window as it was made (empty,
// nothing unsaved, its page and wrapping its own), Ctrl+Y brings the paste back with its pictures, and
// the steps go on alike.  A page refused once it is read (a picture taller than a document may be laid out)
// leaves the new window as it was, with nothing to undo.  Through the real window's keys.
TEST_F(Clipboard, APagePastedIntoANewWindowIsOneStep) {
  test::ViewDialogs viewDialogs(dlg);
  const QString png = QString::fromLatin1(test::pngOf(20, 10, Qt::red).toBase64());
  const QString page = QStringLiteral("<p>甲<img src=\"data:image/png;base64,%1\">乙</p><p style=\"margin-left:40px\">丙"
                                      "<img src=\"data:image/png;base64,%1\" width=\"40\"></p>")
                           .arg(png);
  DocumentView into(cls::Paper, QStringLiteral("试卷出题自动化"));
  into.show();
  QTextEdit& box = *into.richTextBox();
  const auto press = [&box](Qt::Key k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::ControlModifier);
    QApplication::sendEvent(&box, &e);
    QApplication::processEvents();
  };
  const QTextOption option = box.document()->defaultTextOption();
  const auto pictures = [&box] {
    std::vector<QSize> sizes;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) {
          const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
          const QImage shown = box.document()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
          for (int k = 0; k < it.fragment().length(); ++k) sizes.push_back(shown.size());
        }
    return sizes;
  };
  auto* mime = new QMimeData;
  mime->setHtml(page);
  QGuiApplication::clipboard()->setMimeData(mime);
  press(Qt::Key_V);
  const QString pasted = QStringLiteral("甲\uFFFC乙\n丙\uFFFC");
  const std::vector<QSize> shown{QSize(20, 10), QSize(20, 10)};
  ASSERT_EQ(box.toPlainText(), pasted);
  EXPECT_EQ(pictures(), shown);
  const double indent = box.document()->lastBlock().blockFormat().leftMargin();
  EXPECT_GT(indent, 0);
  EXPECT_TRUE(into.documentCommands().changed());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    press(Qt::Key_Z);
    EXPECT_EQ(box.toPlainText(), QString());
    EXPECT_FALSE(into.documentCommands().changed());
    EXPECT_EQ(box.document()->firstBlock().blockFormat().leftMargin(), 0);
    EXPECT_EQ(box.document()->defaultTextOption().wrapMode(), option.wrapMode());
    EXPECT_FALSE(box.document()->isUndoAvailable());
    press(Qt::Key_Y);
    EXPECT_EQ(box.toPlainText(), pasted);
    EXPECT_EQ(pictures(), shown);
    EXPECT_EQ(box.document()->lastBlock().blockFormat().leftMargin(), indent);
    EXPECT_TRUE(into.documentCommands().changed());
  }
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();

  DocumentView fresh(cls::Paper, QStringLiteral("试卷出题自动化"));
  fresh.show();
  QTextEdit& freshBox = *fresh.richTextBox();
  auto* tall = new QMimeData;
  tall->setHtml(QStringLiteral("<p>甲<img src=\"data:image/png;base64,%1\" width=\"20\" height=\"7000000\"></p>").arg(png));
  QGuiApplication::clipboard()->setMimeData(tall);
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(&freshBox, &paste);
  QApplication::processEvents();
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages.front().startsWith(QStringLiteral("无法粘贴："))) << dlg.messages.front().toStdString();
  EXPECT_EQ(freshBox.toPlainText(), QString());
  EXPECT_FALSE(fresh.documentCommands().changed());
  EXPECT_FALSE(freshBox.document()->isUndoAvailable());
  EXPECT_FALSE(freshBox.document()->isRedoAvailable());
}

// The clipboard's forms written out and read back in a fresh process of this program, as between two
// runs: the same pictures' bytes at its save.
TEST_F(Clipboard, ACopyIsPastedWholeInAnotherRun) {
  if (const char* dir = std::getenv("KALVIMO_TEST_CLIPBOARD")) {
    // The other run: what the first one copied, read from its file, pasted and saved.
    QFile in(QString::fromLocal8Bit(dir) + QStringLiteral("/clipboard"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QDataStream s(&in);
    QStringList formats;
    s >> formats;
    QMimeData mime;
    for (const QString& f : formats) {
      QByteArray bytes;
      s >> bytes;
      mime.setData(f, bytes);
    }
    FakeBox into(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(into);
    ASSERT_TRUE(cmds.insertMimeData(mime, true, ports));
    common.saveAnswers.push_back(QString::fromLocal8Bit(dir) + QStringLiteral("/pasted.rtf"));
    ASSERT_TRUE(cmds.save(ports));
    return;
  }
  FakeBox from(cls::Exercise, QStringLiteral("整数出题自动化"));
  const std::vector<QByteArray> files = fillWithPictures(from);
  from.select(0, from.document().characterCount() - 1);
  const auto mime = DocumentCommands(from).selectionMimeData();
  {
    QFile out(file(QStringLiteral("clipboard")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QDataStream s(&out);
    s << mime->formats();
    for (const QString& f : mime->formats()) s << mime->data(f);
  }
  const QString said = file(QStringLiteral("other-run.log"));
  test::Child other(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
                    {"--gtest_filter=Clipboard.ACopyIsPastedWholeInAnotherRun"},
                    test::environmentWith({{"KALVIMO_TEST_CLIPBOARD", QFile::encodeName(dir.path()).toStdString()}}), said);
  ASSERT_TRUE(other.started());
  // Its paste and save take seconds; one that hangs is killed after ten minutes' looks.
  ASSERT_EQ(other.wait(30000), std::optional<int>(0)) << test::fileBytes(said).toStdString();
  EXPECT_EQ(savedPictures(file(QStringLiteral("pasted.rtf"))), files);
}

// What LibreOffice puts on the clipboard as RTF (its letter with a photo, a photo anchored to its
// paragraph, one in a styled frame) is pasted as 打开文件 opens the same file: the same text and
// photo, saved with the same bytes, and the same words about what it cannot keep.
TEST_F(Clipboard, LibreOfficesRtfIsPastedAsItsFileOpens) {
  for (const char* name : {"libreoffice-letter-with-photo.rtf", "libreoffice-photo-anchored-to-paragraph.rtf",
                           "libreoffice-photo-in-styled-frame.rtf"}) {
    SCOPED_TRACE(name);
    const QByteArray rtf = test::dataFile(name);
    const QString path = file(QString::fromLatin1(name));
    ASSERT_TRUE(test::writeFile(path, rtf));
    FakeBox opened(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands openedCmds(opened);
    dlg.messages.clear();
    open(openedCmds, path);
    const QStringList openedSaid = dlg.messages;
    dlg.messages.clear();
    QMimeData mime;
    mime.setData(QStringLiteral("text/rtf"), rtf);
    const QString saved = pasteAndSave(mime, QStringLiteral("pasted-") + QString::fromLatin1(name), opened.text());
    const QStringList pastedSaid = dlg.messages;
    EXPECT_EQ(savedPictures(saved), savedPictures(path));
    ASSERT_EQ(pastedSaid.size(), openedSaid.size());
    // The same lines, but for the last: what was pasted, not what the next save will ask.
    if (!openedSaid.isEmpty()) {
      EXPECT_EQ(pastedSaid[0].section(u'\n', 0, -2), openedSaid[0].section(u'\n', 1, -2));
    }
  }
}

// A document showing a picture it holds no data for (a copy made elsewhere without its pictures) is
// not saved without her word: 取消 writes nothing, 确定 writes the rest.
TEST_F(Clipboard, ASaveThatWouldDropAPictureAsksFirst) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QTextCursor c(&box.document());
  c.insertText(QStringLiteral("甲"));
  QTextImageFormat broken;
  broken.setName(QStringLiteral("kvpicture-nowhere"));
  c.insertImage(broken);
  c.insertText(QStringLiteral("乙"));
  DocumentCommands cmds(box);
  const QString path = file(QStringLiteral("a.rtf"));
  common.saveAnswers = {path, path};
  EXPECT_FALSE(cmds.save(ports));
  EXPECT_FALSE(QFile::exists(path));
  dlg.okAnswers.push_back(true);
  EXPECT_TRUE(cmds.save(ports));
  EXPECT_EQ(dlg.prompts, QStringList(2, missingPicturesPrompt(1)));
  EXPECT_TRUE(QFile::exists(path));
}

// A page whose one picture is a data: address of 100 MB is decided within the window's bound, its
// picture left out and said; what the page names by a relative path, by the plain path of a file that
// is no picture, and a photo cut short are said by their causes, the photo pasted as far as it reads.
TEST_F(Clipboard, APastedPagesPicturesAreBoundedAndEachLossSaid) {
  {
    QString page = QStringLiteral("<p>甲<img src=\"data:image/png;base64,");
    page += QString(100 * 1024 * 1024, u'A');
    page += QStringLiteral("\">乙</p>");
    QMimeData mime;
    mime.setHtml(page);
    page.clear();
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    dlg.messages.clear();
    kv::testing::CpuClock clock;
    ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(box.text(), QStringLiteral("甲乙"));
    EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n其余内容已经粘贴。")});
  }
  dlg.messages.clear();
  const QByteArray photo = test::photoJpeg(QSize(640, 480), 3);
  const QString cut = file(QStringLiteral("cut.jpg")), text = file(QStringLiteral("notes.txt")), whole = file(QStringLiteral("whole.png"));
  ASSERT_TRUE(test::writeFile(cut, photo.left(photo.size() / 2)));
  ASSERT_TRUE(test::writeFile(text, "not a picture"));
  ASSERT_TRUE(test::writeFile(whole, test::pngOf(20, 10, Qt::blue)));
  QMimeData mime;
  mime.setHtml(QStringLiteral("<p>甲<img src=\"images/a.png\"><img src=\"%1\">乙<img src=\"%2\"><img src=\"%3\">丙</p>")
                   .arg(text, QUrl::fromLocalFile(cut).toString(), whole));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("甲乙\uFFFC\uFFFC丙"));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("1 个图片的文件找不到或无法打开，无法粘贴。\n"
                                                     "1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n"
                                                     "1 个图片的数据不完整，只显示了能读出的部分。\n"
                                                     "其余内容已经粘贴。")});
  // Pictures a page names are held together while they decode: past a picture file's bound together,
  // the rest are too large, each within it alone.
  dlg.messages.clear();
  const qsizetype most = kMaxPictureFileBytes * 3 / 5;
  const QString first = file(QStringLiteral("first.bmp")), second = file(QStringLiteral("second.bmp"));
  // Each starts as a bitmap of one pixel (its head shows a picture, so it is read whole) of no colour
  // depth a bitmap has: no decoder takes it.
  QByteArray head(54, '\0');
  const auto le = [&head](int at, quint32 v, int bytes) {
    for (int k = 0; k < bytes; ++k) head[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  head[0] = 'B';
  head[1] = 'M';
  le(10, 54, 4);  // where its pixels start
  le(14, 40, 4);  // the information header Windows writes
  le(18, 1, 4);
  le(22, 1, 4);
  le(26, 1, 2);  // one plane, 0 bits a pixel
  for (const QString& f : {first, second}) {
    ASSERT_TRUE(test::writeFile(f, head));
    ASSERT_EQ(::truncate(QFile::encodeName(f).constData(), most), 0);
  }
  QMimeData two;
  two.setHtml(QStringLiteral("<p>丁<img src=\"%1\"><img src=\"%2\"></p>").arg(first, second));
  FakeBox other(cls::Exercise, QStringLiteral("整数出题自动化"));
  ASSERT_TRUE(DocumentCommands(other).insertMimeData(two, true, ports));
  EXPECT_EQ(other.text(), QStringLiteral("丁"));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("1 个图片太大，这台电脑无法显示，无法粘贴。\n"
                                                     "1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n"
                                                     "其余内容已经粘贴。")});
}

// A page's data: addresses are taken out of the page wherever a tag holds them (quoted, bare, in
// url(…)), never out of its text.
TEST(PastedPage, DataAddressesAreTakenOutOfTagsOnly) {
  const QString page = QStringLiteral("<p>写作 x=\"data:a,b\"</p><img src=\"data:image/png;base64,QUJD\">"
                                      "<img src=data:,xyz><p style=\"background:url(data:,q)\">。</p>");
  const PastedPage bounded = withoutPageData(page.toUtf8());
  EXPECT_EQ(bounded.html, QStringLiteral("<p>写作 x=\"data:a,b\"</p><img src=\"kvpagedata:0\">"
                                         "<img src=kvpagedata:1><p style=\"background:url(kvpagedata:2)\">。</p>"));
  ASSERT_EQ(bounded.data.size(), 3u);
  EXPECT_EQ(pastedPictureBytes(QStringLiteral("kvpagedata:0"), bounded).value_or(QByteArray()), QByteArray("ABC"));
  EXPECT_EQ(pastedPictureBytes(QStringLiteral("kvpagedata:1"), bounded).value_or(QByteArray()), QByteArray("xyz"));
}

// Rich text past a document's bounds is refused whole, the document unchanged; RTF that is not RTF
// leaves the page or the text to be pasted.
TEST_F(Clipboard, PastedRtfIsJudgedAsAnOpenedFileIs) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("一二"));
  box.select(1, 1);
  const QByteArray many = "{\\rtf1\\ansi " + QByteArray(kMaxParagraphChars + 1, 'x') + "}";
  QMimeData mime;
  mime.setData(QStringLiteral("text/rtf"), many);
  EXPECT_FALSE(DocumentCommands(box).insertMimeData(mime, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("一二"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("无法粘贴：粘贴的内容中有一段文字太长"))) << dlg.messages[0].toStdString();
  EXPECT_TRUE(dlg.messages[0].endsWith(QStringLiteral("文档没有改动。"))) << dlg.messages[0].toStdString();
  dlg.messages.clear();
  QMimeData notRtf;
  notRtf.setData(QStringLiteral("text/rtf"), "plain words");
  notRtf.setText(QStringLiteral("三"));
  EXPECT_TRUE(DocumentCommands(box).insertMimeData(notRtf, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("一三二"));
}

}  // namespace
}  // namespace kv
